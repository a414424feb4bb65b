// "Output to": the format of a sound-velocity profile export, whether the
// cast or all selected measurements go out, and where: the auxiliary port
// ("Comm port") or a file ("File"). Given a source of plans, it shows a
// preview of what goes out (thinned for the receiver when ticked, its times
// taken back to UTC by the clock's offset given) and the buttons act on it:
// they are off while a check fails or the offset is not one.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

#include "export/ProfilePlan.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vx {

class FileCommentDialog : public QDialog {
    Q_OBJECT
  public:
    static constexpr const char* kCaption = "Output to";
    enum class Target { None, CommPort, File };

    struct Link {
        bool Usable = false;   // the auxiliary port can carry it
        bool Network = false;  // its output goes as UDP datagrams
        QString Address;       // then the button shows it
    };

    // `format` 0..17 (another value selects the first); `upCast` names the
    // first content choice "Up-cast".
    FileCommentDialog(int format, bool upCast, const Link& link, QWidget* parent = nullptr);

    // What the plan is asked for.
    struct PlanChoices {
        int Format = 0;
        ProfileContent Content = ProfileContent::Cast;
        bool Thin = false;
        std::optional<int> UtcOffsetMinutes;  // the clock's offset from UTC, when given
    };
    using PlanSource = std::function<ProfilePlan(const PlanChoices&)>;
    // Adds the preview, drawn at once and after every change of choice.
    void SetPlanSource(PlanSource source);

    int Format() const;
    ProfileContent Content() const;
    bool Thin() const;
    // Presets "Clock's offset from UTC:" ("+02:00"; empty: not known).
    void SetUtcOffset(const QString& text);
    // The offset the field holds; none when it is empty or not an offset
    // (the buttons are off then).
    std::optional<int> UtcOffsetMinutes() const;
    Target Chosen() const { return target_; }
    // What the preview shows, which the buttons send or write.
    const ProfilePlan& Plan() const { return plan_; }

  private:
    void FormatChanged();
    void Refresh();

    QListWidget* formats_;
    QButtonGroup* content_;
    QPushButton* comm_;
    QPushButton* file_;
    QCheckBox* thin_;
    QLineEdit* utcOffset_;
    QLabel* utcOffsetError_;
    class ProfilePreview* preview_ = nullptr;
    PlanSource source_;
    ProfilePlan plan_;
    bool usable_ = false;
    Target target_ = Target::None;
};

}  // namespace vx

// "Output to": the format of a sound-velocity profile export, whether the
// cast or all selected measurements go out, and where: the auxiliary port
// ("Comm port") or a file ("File").
#pragma once

#include <QDialog>
#include <QString>

#include "export/ProfileBuild.h"

class QButtonGroup;
class QListWidget;
class QPushButton;

namespace vx {

class FileCommentDialog : public QDialog {
    Q_OBJECT
  public:
    static constexpr const char* kCaption = "Output to";
    enum class Target { None, CommPort, File };

    struct Link {
        bool Usable = false;  // the auxiliary port can carry it
        bool Network = false;  // its output goes as UDP datagrams
        QString Address;       // then the button shows it
    };

    // `format` 0..17 (another value selects the first); `upCast` names the
    // first content choice "Up-cast".
    FileCommentDialog(int format, bool upCast, const Link& link, QWidget* parent = nullptr);

    int Format() const;
    ProfileContent Content() const;
    Target Chosen() const { return target_; }

  private:
    void FormatChanged();

    QListWidget* formats_;
    QButtonGroup* content_;
    QPushButton* comm_;
    QPushButton* file_;
    Target target_ = Target::None;
};

}  // namespace vx

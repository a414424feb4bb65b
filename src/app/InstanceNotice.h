// The notice running copies of the program send each other (code 10 when a
// main window is first activated; the station scheduler has codes of its
// own). Each copy listens on a local socket in a folder of the user's
// runtime directory; a broadcast writes one line to every other socket there.
#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace vx {

inline constexpr const char* kBroadcastMessage = "VX800 broadcast message";

class InstanceNotice final : public QObject {
    Q_OBJECT
  public:
    // `folder`: where the sockets live; empty: the user's runtime directory.
    // `id`: this copy's id; -1: the process id.
    explicit InstanceNotice(QString folder = QString(), qint64 id = -1, QObject* parent = nullptr);
    ~InstanceNotice() override;

    bool Listening() const;
    // Sends the notice with our id and `code` to every other copy; the number reached.
    int Broadcast(int code);
    qint64 Id() const { return id_; }
    const QString& Folder() const { return folder_; }

  signals:
    void noticed(qint64 sender, int code);

  private:
    void Accept();

    QString folder_;
    QString path_;
    qint64 id_;
    QLocalServer* server_;
};

}  // namespace vx

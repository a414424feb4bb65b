/*
 * Each copy listens on a socket named by its id in a shared folder. Broadcast connects to every
 * other socket there in turn and writes one line with the sender id and the code. Accept reads the
 * lines arriving on incoming connections and emits noticed for each well-formed one.
 */
#include "app/InstanceNotice.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace vx {

namespace {

QString DefaultFolder() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty())
        base = QDir::tempPath();
    return base + QStringLiteral("/vx800w-notice");
}

}  // namespace

InstanceNotice::InstanceNotice(QString folder, qint64 id, QObject* parent)
    : QObject(parent),
      folder_(folder.isEmpty() ? DefaultFolder() : std::move(folder)),
      id_(id >= 0 ? id : QCoreApplication::applicationPid()),
      server_(new QLocalServer(this)) {
    QDir().mkpath(folder_);
    path_ = folder_ + QStringLiteral("/%1.sock").arg(id_);
    // A socket file left by an earlier process with the same id would make listen fail, so it is
    // removed first.
    QLocalServer::removeServer(path_);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // If listening fails, the copy can still broadcast but receives nothing; Listening reports
    // this.
    if (server_->listen(path_))
        connect(server_, &QLocalServer::newConnection, this, &InstanceNotice::Accept);
}

InstanceNotice::~InstanceNotice() {
    server_->close();
    QFile::remove(path_);
}

bool InstanceNotice::Listening() const {
    return server_->isListening();
}

int InstanceNotice::Broadcast(int code) {
    const QByteArray line = QByteArray(kBroadcastMessage) + ' ' + QByteArray::number(id_) + ' ' +
                            QByteArray::number(code) + '\n';
    int reached = 0;
    // QDir::System is needed because socket files are not regular files and would otherwise be
    // filtered out.
    const QStringList sockets = QDir(folder_).entryList({QStringLiteral("*.sock")}, QDir::System);
    for (const QString& name : sockets) {
        const QString path = folder_ + QChar('/') + name;
        if (path == path_)
            continue;
        QLocalSocket socket;
        socket.connectToServer(path);
        // Each peer gets 200 ms to accept; a refused connection means no server is behind the
        // file, so the stale file is deleted.
        if (!socket.waitForConnected(200)) {
            // A copy that ended without cleaning up.
            if (socket.error() == QLocalSocket::ConnectionRefusedError)
                QFile::remove(path);
            continue;
        }
        socket.write(line);
        socket.waitForBytesWritten(200);
        socket.disconnectFromServer();
        // A peer counts as reached once written to, whether or not the write was confirmed in
        // time.
        ++reached;
    }
    return reached;
}

void InstanceNotice::Accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            while (socket->canReadLine()) {
                const QList<QByteArray> parts = socket->readLine().trimmed().split(' ');
                // "VX800 broadcast message <sender> <code>"
                if (parts.size() == 5) {
                    bool okId = false, okCode = false;
                    const qint64 sender = parts[3].toLongLong(&okId);
                    const int code = parts[4].toInt(&okCode);
                    if (okId && okCode)
                        emit noticed(sender, code);
                }
            }
        });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }
}

}  // namespace vx

#include "cli/OffscreenApp.h"

#include <cstdio>

namespace vx::cli {
namespace {

bool qtChatter = false;

// Qt's notes about the offscreen platform and the runtime folder mean
// nothing to a user of the tool; they show with -v only.
void QtMessages(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg || qtChatter)
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

}  // namespace

std::unique_ptr<QApplication> MakeOffscreenApplication(bool verbose) {
    if (QApplication::instance())
        return nullptr;
    qtChatter = verbose;
    qInstallMessageHandler(QtMessages);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "vx800";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QApplication>(argc, argv);
}

}  // namespace vx::cli

// The application object the drawing commands need: without a display the
// widgets draw on the offscreen platform.
#pragma once

#include <QApplication>
#include <memory>

namespace vx::cli {

// Null when an application object exists already. Qt's notes show with
// `verbose` only.
std::unique_ptr<QApplication> MakeOffscreenApplication(bool verbose);

}  // namespace vx::cli

// "Copy to Clipboard" of a list or table page: the page as painted, as an
// image and as SVG (the vector form that other programs can scale).
#pragma once

class QMimeData;
class QWidget;

namespace vx {

inline constexpr const char* kSvgMimeType = "image/svg+xml";

// The page at its own size; the caller owns the result.
QMimeData* PageMimeData(QWidget& page);
void CopyPageToClipboard(QWidget& page);

}  // namespace vx

// "Save text": while it is on, every text the receive pump reads from the
// instrument port is appended to a file, as received (CR LF included).
#pragma once

#include <fstream>
#include <functional>
#include <string>
#include <string_view>

#include "link/Dialogue.h"

namespace vx {

class TextCapture {
  public:
    // Hooks into the dialogue's text hook, keeping whatever was there before
    // (it is still called first) and putting it back at destruction.
    explicit TextCapture(InstrumentDialogue& dialogue);
    ~TextCapture();
    TextCapture(const TextCapture&) = delete;
    TextCapture& operator=(const TextCapture&) = delete;

    // Appends to `path` from now on (an existing file keeps its text); false
    // with the reason when the file cannot be opened.
    bool Start(const std::string& path, std::string& error);
    void Stop();
    bool On() const { return out_.is_open(); }
    const std::string& Path() const { return path_; }

  private:
    void Text(std::string_view text);

    InstrumentDialogue& dialogue_;
    std::function<void(std::string_view)> previous_;
    std::ofstream out_;
    std::string path_;
};

}  // namespace vx

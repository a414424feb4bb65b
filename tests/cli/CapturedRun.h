// A command of the headless tool run in the test's own process, its
// standard output and standard error caught as text.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace vx::test {

struct CapturedRun {
    int status = 0;
    std::string out, err;
};

inline std::string ReadBack(std::FILE* f) {
    std::string text;
    std::rewind(f);
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
        text.append(buf, n);
    std::fclose(f);
    return text;
}

// `command` is an entry point taking (args, verbose, out, err).
template <typename Command>
CapturedRun RunCaptured(Command command, const std::vector<std::string>& args) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    CapturedRun r;
    r.status = command(args, false, out, err);
    r.out = ReadBack(out);
    r.err = ReadBack(err);
    return r;
}

}  // namespace vx::test

// Standard error sent to /dev/null for as long as the object lives. While SDL looks for a sound
// device, the sound libraries underneath write their own complaints about missing cards there;
// the program's standard error is kept for its one report line.
#pragma once

namespace vortlen {

class QuietStandardError {
public:
    QuietStandardError();
    ~QuietStandardError();
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_fd_ = -1;  // the real standard error while it is silenced; -1 when nothing changed
};

}  // namespace vortlen

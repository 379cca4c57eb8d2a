#pragma once

#include <string>

namespace korvo::browser {

// Moves this process into a network namespace of its own whose only interface is loopback (up),
// so the browser, its driver and korvod started from here can reach nothing but 127.0.0.1.
// Runs before any thread exists. Returns false with the reason when the system does not allow
// it; the browser's own flags still keep it on loopback then.
bool EnterLoopbackNamespace(std::string& reason);

}  // namespace korvo::browser

#pragma once

#include <QString>

namespace korvo::cli {

// Exit statuses of korvoctl.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // link, device or file failure
inline constexpr int kExitUsage = 2;    // unknown key, value out of range, bad arguments

// How a command ended: its exit status and the one-line message for standard error.
struct Outcome {
    int status = kExitOk;
    QString message;

    bool Ok() const { return status == kExitOk; }
    static Outcome Success() { return {}; }
    static Outcome Usage(const QString& message) { return {kExitUsage, message}; }
    static Outcome Failure(const QString& message) { return {kExitFailure, message}; }
};

}  // namespace korvo::cli

// The browser tests run in a network namespace with loopback only, when the system allows one.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstdio>
#include <cstring>
#include <string>

#include "browser/LoopbackNamespace.h"

int main(int argc, char** argv) {
    bool listing = false;
    for (int i = 1; i < argc; ++i) {
        // The 18 characters are the whole flag name, so a form with a value after it matches too.
        // InitGoogleTest removes its flags from argv, hence the scan before it.
        listing = listing || std::strncmp(argv[i], "--gtest_list_tests", 18) == 0;
    }
    // Entered before the application object exists, so sockets opened later belong to the
    // namespace.
    if (!listing) {
        std::string reason;
        if (korvo::browser::EnterLoopbackNamespace(reason)) {
            std::fprintf(stderr, "browser tests: in a network namespace with loopback only\n");
        } else {
            std::fprintf(stderr,
                         "browser tests: no network namespace (%s); the browser's flags keep it "
                         "on 127.0.0.1\n",
                         reason.c_str());
        }
    }
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}

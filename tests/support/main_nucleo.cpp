#include "tests/support/ambiente_testes.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

// The test programs of the libraries without widgets: no window system is loaded at all.
int main(int argc, char** argv) {
    korim::testes::AmbienteTestes ambiente;
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}

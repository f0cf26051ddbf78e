#include "tests/support/ambiente_testes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Every test program runs real widgets under the offscreen platform.
int main(int argc, char** argv) {
    // The offscreen screens: a line terminal's 1280x1024 first, where every window opens, then the
    // smaller ones a window must also fit: 1024x768, and 1280x1024 with 120 dpi fonts.
    QTemporaryDir telas(QDir::tempPath() + QStringLiteral("/korim-telas-XXXXXX"));
    // The test scripts ask for the plain platform by name; the screens come with it all the same.
    const QByteArray plataforma = qgetenv("QT_QPA_PLATFORM");
    if (plataforma.isEmpty() || plataforma == "offscreen") {
        QFile configuracaoTelas(telas.filePath(QStringLiteral("telas.json")));
        if (telas.isValid() && configuracaoTelas.open(QIODevice::WriteOnly)) {
            configuracaoTelas.write(R"({"screens": [
  {"name": "terminal", "x": 0, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
  {"name": "1024x768", "x": 1280, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
  {"name": "120dpi", "x": 2304, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 120, "logicalBaseDpi": 96, "dpr": 1}
]})");
            configuracaoTelas.close();
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + configuracaoTelas.fileName().toLocal8Bit());
        } else {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
    }
    korim::testes::AmbienteTestes ambiente;
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}

// The notice dialog as the operator gets it: the line breaks its texts carry, whichever way they
// were written, and only the keyboard to close it.
#include "framework/aviso.h"
#include "framework/dialogos.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace korim;

// Runs the same three-line notice with each line-break style and closes it with the keyboard
// alone.
TEST(AvisoTeclado, QuebrasDeLinhaMantidasEEnterFecha) {
    struct Caso {
        const char* nome;
        QString texto;
    };
    // The blank at the end belongs to the expected first line: breaks are unified to LF, but the
    // lines themselves are not trimmed.
    const QString a = QStringLiteral("Operação não permitida! ");
    const QString b = QStringLiteral("Identificado mais de um brinco com o número informado.");
    const QString c = QStringLiteral("Informe o brinco inteiro.");
    const Caso casos[] = {
        {"CR", a + u'\r' + b + u'\r' + c},
        {"CR LF", a + QStringLiteral("\r\n") + b + QStringLiteral("\r\n") + c},
        {"LF", a + u'\n' + b + u'\n' + c},
    };
    DialogosReais reais(QStringLiteral("/caminho/que/nao/existe/Erro.wav"));
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        QStringList linhas;
        bool cabe = false;
        quint32 resposta = 0;
        auto* vigia = new QTimer(qApp);
        vigia->setInterval(10);
        // Capturing the loop's locals by reference works because MostraAviso blocks in this same
        // iteration until the callback has closed the dialog.
        QObject::connect(vigia, &QTimer::timeout, vigia, [&, vigia] {
            auto* aviso = qobject_cast<TF_Aviso*>(QApplication::activeModalWidget());
            if (!aviso)
                return;
            vigia->stop();
            vigia->deleteLater();
            linhas = aviso->lblAviso->text().split(u'\n');
            // Compares the height the text needs at the label's actual width with the height it
            // got, while the dialog is still laid out on screen.
            cabe = aviso->lblAviso->heightForWidth(aviso->lblAviso->width()) <= aviso->lblAviso->height();
            // The key goes where a real one would, to the focused widget, or to the dialog itself
            // when nothing has focus.
            QWidget* foco = QApplication::focusWidget() ? QApplication::focusWidget() : aviso;
            QTest::keyClick(foco, Qt::Key_Return);
            resposta = aviso->resposta;
        });
        vigia->start();
        MostraAviso(reais, nullptr, caso.texto, 15, false);
        EXPECT_EQ(linhas, (QStringList{a, b, c}));
        EXPECT_TRUE(cabe) << "every line inside the dialog";
        EXPECT_EQ(resposta, TF_Aviso::mrOk) << "Enter is OK";
    }
}

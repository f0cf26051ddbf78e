// A run of animals through a shown station window: every read and confirm runs on statements
// prepared once (none is prepared and dropped again for a single use), and a read paints the
// anomaly panels once, when its handler is done.
#include "peripherals/leitores_estacao.h"
#include "tests/station/janela_estacao.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QLabel>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

#include "station/tf_ponto_controle_pesquisa_lote.h"

using namespace korim;
using namespace korim::teste;

namespace {

QString s(const char16_t* t) {
    return QString::fromUtf16(t);
}

// Ear tags of the demo's lot 9101 (i = 1..20).
QString brinco9101(int i) {
    return s(u"10531") + QStringLiteral("%1").arg(4471200 + i * 37, 9, 10, QChar(u'0')) +
           QString::number((i * 7) % 10);
}

// What the session holds prepared, and how many statements the process has prepared so far (the
// driver numbers them in one sequence; the count includes the statement that reads them).
struct Preparadas {
    qint64 preparadasAteAgora = 0;
    QStringList instrucoes;
};

class PreparadasJanela : public JanelaEstacao {
protected:
    void SetUp() override {
        JanelaEstacao::SetUp();
        anteriorPasta = qgetenv("KORIM_WORK_DIR");
        qputenv("KORIM_WORK_DIR", trabalho.path().toLocal8Bit());
        carregaDemo(banco);
        // Without the outside report (its statements are the integration's own).
        banco.admin(s(u"DELETE FROM korim_mat.integracao_recurso; DELETE FROM korim_mat.integracao_api"));
    }
    void TearDown() override {
        JanelaEstacao::TearDown();
        if (anteriorPasta.isNull())
            qunsetenv("KORIM_WORK_DIR");
        else
            qputenv("KORIM_WORK_DIR", anteriorPasta);
    }

    Preparadas preparadas() const {
        QSqlQuery q(db->DBXConnection());
        EXPECT_TRUE(q.prepare(s(u"SELECT name, statement, statement LIKE '%pg_prepared_statements%' "
                                u"FROM pg_prepared_statements ORDER BY statement")));
        EXPECT_TRUE(q.exec());
        Preparadas p;
        while (q.next()) {
            if (q.value(2).toBool())
                p.preparadasAteAgora = q.value(0).toString().section(u'_', -1).toLongLong(nullptr, 16);
            else
                p.instrucoes << q.value(1).toString();
        }
        return p;
    }

    void le(const QString& texto) { emit janela->leitores().leituraCodigoBarras(texto); }

    // Opens the window and chooses, with F3, the demo's lot of order 5512.
    void abreNoLoteDaOrdem5512() {
        abre();
        dialogos.responderExecutar([](QDialog& d) {
            auto& dialogo = dynamic_cast<TF_PontoControlePesquisaLote&>(d);
            QAbstractItemModel* m = dialogo.gridLotes->model();
            for (int r = 0; r < m->rowCount(); ++r)
                if (m->index(r, 3).data().toString() == QStringLiteral("5512")) {
                    dialogo.gridLotes->setCurrentIndex(m->index(r, 0));
                    return int(QDialog::Accepted);
                }
            return int(QDialog::Rejected);
        });
        tecla(Qt::Key_F3);
    }

    QTemporaryDir trabalho;
    QByteArray anteriorPasta;
};

// Paint events of a set of widgets.
class ContaPinturas : public QObject {
public:
    explicit ContaPinturas(std::initializer_list<QWidget*> widgets) {
        for (QWidget* w : widgets)
            w->installEventFilter(this);
    }
    QHash<QString, int> pinturas;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() == QEvent::Paint)
            ++pinturas[objeto->objectName()];
        return false;
    }
};

} // namespace

TEST_F(PreparadasJanela, CadaAnimalUsaAsInstrucoesJaPreparadas) {
    abreNoLoteDaOrdem5512();
    ASSERT_EQ(estado(), atalho::brinco);

    // Each animal reads the tag, the badge, the genus list (the IN-list of the genus read), a
    // typification and a quality, the stamp, and confirms: everything the window does per animal.
    std::optional<Preparadas> anterior;
    for (int i = 6; i <= 10; ++i) {
        SCOPED_TRACE(i);
        le(brinco9101(i));
        {
            // Painting the anomalies paints nothing on the spot: however often a handler asks, each
            // panel is painted once, when the event loop comes back.
            QApplication::processEvents();
            const std::initializer_list<QWidget*> paineis{janela->pnlEdtBrinco, janela->pnlEdtSexo,
                                                          janela->pnlEdtIdade, janela->pnlEdtRaca,
                                                          janela->pnlEdtDesclassificacao};
            ContaPinturas contador(paineis);
            janela->PintaAnomalias();
            janela->PintaAnomalias();
            EXPECT_TRUE(contador.pinturas.isEmpty());
            QApplication::processEvents();
            for (QWidget* painel : paineis)
                EXPECT_EQ(contador.pinturas.value(painel->objectName()), 1)
                    << painel->objectName().toStdString();
        }
        ASSERT_TRUE(janela->fluxo().operacaoTela.leuBrinco) << mensagem().toStdString();
        le(QStringLiteral("0041%1").arg(i, 2, 10, QChar(u'0')));
        ASSERT_TRUE(janela->fluxo().operacaoTela.leuCracha) << mensagem().toStdString();
        for (const QString& l : {s(u"G2"), s(u"T1"), s(u"Q3")})
            le(l);
        tecla(Qt::Key_F10);
        digita(s(u"REC-04"));
        le(s(u"900000"));
        ASSERT_EQ(mensagem(), s(u"CONFIRMADO!"));

        const Preparadas agora = preparadas();
        if (anterior) {
            EXPECT_EQ(agora.preparadasAteAgora - anterior->preparadasAteAgora, 1)
                << "statements prepared for this animal besides the one that reads them";
            EXPECT_EQ(agora.instrucoes, anterior->instrucoes);
        }
        anterior = agora;
    }
}

// A read is painted once, when its handler is done: no step of it lets the event loop paint the
// window halfway (which painted the ear-tag panel two to four times per read).
TEST_F(PreparadasJanela, UmaLeituraPintaUmaVez) {
    abreNoLoteDaOrdem5512();
    ASSERT_EQ(estado(), atalho::brinco);
    QApplication::processEvents();

    const std::initializer_list<QWidget*> paineis{janela->pnlEdtBrinco, janela->pnlEdtSexo,
                                                  janela->pnlEdtIdade, janela->pnlEdtRaca,
                                                  janela->lblMensagem};
    const struct {
        const char* nome;
        QString leitura;
    } leituras[] = {
        {"brinco", brinco9101(6)}, {"cracha", s(u"004106")}, {"genero", s(u"G2")}, {"tipificacao", s(u"T1")}};
    for (const auto& l : leituras) {
        SCOPED_TRACE(l.nome);
        ContaPinturas contador(paineis);
        le(l.leitura);
        QApplication::processEvents();
        for (QWidget* painel : paineis)
            EXPECT_LE(contador.pinturas.value(painel->objectName()), 1) << painel->objectName().toStdString();
    }
    ASSERT_TRUE(janela->fluxo().operacaoTela.leuCracha) << mensagem().toStdString();
}

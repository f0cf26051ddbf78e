// A shift on the demo slaughter day: whole animals from the ear tag to the committed rows, through
// reader packets and keys in a shown station window, with the service simulator answering the reports.
#include "module/nulavel.h"
#include "peripherals/leitores_estacao.h"
#include "tests/station/janela_estacao.h"
#include "tools/simulador/simulador_em_segundo_plano.h"

#include <QAbstractItemModel>
#include <QDate>
#include <QEvent>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "station/tf_ponto_controle_pesquisa_lote.h"

using namespace korim;
using namespace korim::teste;
using korim::simulador::SimuladorEmSegundoPlano;

namespace {

QString s(const char16_t* t) {
    return QString::fromUtf16(t);
}

const QString kEstacao = QStringLiteral("ESTACAO-PP");

// Ear tags of the demo's documents: lot 9101 (i = 1..20) and lot 9103 (i = 1..15).
QString brinco9101(int i) {
    return s(u"10531") + QStringLiteral("%1").arg(4471200 + i * 37, 9, 10, QChar(u'0')) +
           QString::number((i * 7) % 10);
}
QString brinco9103(int i) {
    return s(u"1053") + QStringLiteral("%1").arg(991700 + i * 29, 9, 10, QChar(u'0')) +
           QString::number((i * 9) % 10);
}

// Every text a message line painted, in order (repeats of the same text once).
class MensagensPintadas : public QObject {
public:
    explicit MensagensPintadas(QLabel* rotulo) : rotulo_(rotulo) { rotulo->installEventFilter(this); }
    QStringList textos;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (objeto == rotulo_ && evento->type() == QEvent::Paint &&
            (textos.isEmpty() || textos.last() != rotulo_->text()))
            textos << rotulo_->text();
        return false;
    }

private:
    QLabel* rotulo_;
};

// How the operator confirms an animal.
enum class Confirma { leitura, tecla, botao };

// One animal as the operator handles it: the ear-tag packet, the badge packet, coded reads (sex,
// age, breed, genus, typification, quality), then the stamp key and the confirm.
struct Animal {
    QString brinco;
    QString cracha;
    QStringList leituras;
    QString carimbo; // typed after F10 in the stamp box
    Confirma confirma = Confirma::leitura;
};

class PontaAPonta : public JanelaEstacao {
protected:
    void SetUp() override {
        JanelaEstacao::SetUp();
        anteriorCliente = qgetenv("ClientName");
        anteriorPasta = qgetenv("KORIM_WORK_DIR");
        qputenv("ClientName", kEstacao.toUtf8());
        qputenv("KORIM_WORK_DIR", trabalho.path().toLocal8Bit());

        carregaDemo(banco);
        // The demo's service rows point at the simulator of this test.
        banco.admin(
            s(u"UPDATE korim_mat.integracao_api SET url = replace(url, 'http://127.0.0.1:18080', '%1');"
              u"UPDATE korim_mat.integracao_recurso SET stored_procedure = "
              u"replace(stored_procedure, 'http://127.0.0.1:18080', '%1')")
                .arg(sim.urlBase()));
        // Hide labels print to a file; the station's printer resolution.
        banco.admin(
            s(u"UPDATE korim_pec.parametros SET porta_impressao_ponto1_couro = '%1' WHERE codigo_empresa = 1")
                .arg(couro()));
        banco.admin(s(u"INSERT INTO korim_pcp.parametro_balanca (estacao, codigo_empresa, "
                      u"resolucao_impressora_zebra) "
                      u"VALUES ('%1', 1, '1')")
                        .arg(kEstacao));
    }
    void TearDown() override {
        pintadas.reset();
        JanelaEstacao::TearDown();
        for (const auto& [nome, valor] :
             {std::pair{"ClientName", anteriorCliente}, std::pair{"KORIM_WORK_DIR", anteriorPasta}}) {
            if (valor.isNull())
                qunsetenv(nome);
            else
                qputenv(nome, valor);
        }
    }

    QString couro() const { return trabalho.filePath(s(u"couro.prn")); }
    QByteArray ultimaEtiquetaCouro() const {
        QFile f(couro());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    void abreJanela() {
        abre();
        pintadas = std::make_unique<MensagensPintadas>(janela->lblMensagemTecnica);
    }

    // F3 and the lot of this purchase order in the search.
    void escolheLote(int ordem) {
        dialogos.responderExecutar([ordem](QDialog& d) {
            auto& dialogo = dynamic_cast<TF_PontoControlePesquisaLote&>(d);
            QAbstractItemModel* m = dialogo.gridLotes->model();
            for (int r = 0; r < m->rowCount(); ++r)
                if (m->index(r, 3).data().toString() == QString::number(ordem)) {
                    dialogo.gridLotes->setCurrentIndex(m->index(r, 0));
                    return int(QDialog::Accepted);
                }
            return int(QDialog::Rejected);
        });
        tecla(Qt::Key_F3);
    }

    void le(const QString& texto) { emit janela->leitores().leituraCodigoBarras(texto); }

    // One animal; false (with the screen's messages) when it was not confirmed.
    ::testing::AssertionResult registra(const Animal& a) {
        const auto falha = [this](const QString& passo) {
            return ::testing::AssertionFailure()
                   << passo.toStdString() << ": \"" << mensagem().toStdString() << "\" / \""
                   << janela->lblMensagemTecnica->text().toStdString() << "\" state " << estado();
        };
        if (estado() != atalho::brinco)
            return falha(s(u"not waiting for the ear tag"));
        le(a.brinco);
        if (!janela->fluxo().operacaoTela.leuBrinco)
            return falha(s(u"ear tag ") + a.brinco);
        le(a.cracha);
        if (!janela->fluxo().operacaoTela.leuCracha)
            return falha(s(u"badge ") + a.cracha);
        for (const QString& l : a.leituras)
            le(l);
        tecla(Qt::Key_F10);
        digita(a.carimbo);
        switch (a.confirma) {
        case Confirma::leitura:
            le(s(u"900000"));
            break;
        case Confirma::tecla:
            tecla(Qt::Key_F12);
            break;
        case Confirma::botao:
            janela->btnConfirma->click();
            break;
        }
        if (mensagem() != s(u"CONFIRMADO!"))
            return falha(s(u"confirm of ") + a.brinco);
        return ::testing::AssertionSuccess();
    }

    QJsonArray linhas(const QString& sql) const {
        return QJsonDocument::fromJson(
                   banco.adminValor(s(u"SELECT COALESCE(json_agg(x), '[]')::text FROM (") + sql + s(u") x"))
                       .toString()
                       .toUtf8())
            .array();
    }

    QTemporaryDir trabalho;
    QByteArray anteriorCliente;
    QByteArray anteriorPasta;
    SimuladorEmSegundoPlano sim;
    std::unique_ptr<MensagensPintadas> pintadas;
};

} // namespace

TEST_F(PontaAPonta, TurnoDeTresLotes) {
    abreJanela();
    const qint64 jaRegistrados =
        banco.adminValor(s(u"SELECT count(*) FROM korim_pec.registro_abate")).toLongLong();
    ASSERT_EQ(jaRegistrados, 5);

    // Lot 1 of the schedule (order 5512, 20 head, five already registered): steers and heifers.
    escolheLote(5512);
    ASSERT_TRUE(igual(janela->fluxo().RegistroAbate.idLoteAbate, QVariant(9101)));
    ASSERT_EQ(estado(), atalho::brinco);
    ASSERT_EQ(janela->lblDescricaoQtd->text(), s(u"5 - 20"));
    QList<Animal> animais;
    for (int i = 6; i <= 20; ++i) {
        Animal a;
        a.brinco = brinco9101(i);
        a.cracha = QStringLiteral("0041%1").arg(i, 2, 10, QChar(u'0'));
        a.carimbo = s(u"REC-04");
        a.leituras << (i <= 12 || i == 14 ? s(u"G2") : s(u"G5"));
        if (i % 3 == 0)
            a.leituras << s(u"T1") << s(u"Q3");
        a.confirma = i % 4 == 0 ? Confirma::tecla : i % 4 == 1 ? Confirma::botao : Confirma::leitura;
        animais << a;
    }
    for (const Animal& a : animais)
        ASSERT_TRUE(registra(a));

    // The 20th head closed the lot: registered, in white, and the lot closed, in red, on the line below;
    // no next sequence for it.
    EXPECT_TRUE(pintadas->textos.contains(s(u"LOTE ENCERRADO!")))
        << pintadas->textos.join(u'|').toStdString();
    EXPECT_EQ(mensagem(), s(u"CONFIRMADO!"));
    EXPECT_EQ(corMensagem(), cor::mensagemBranca());
    EXPECT_EQ(janela->lblMensagemTecnica->text(), s(u"LOTE ENCERRADO!"));
    EXPECT_EQ(janela->lblMensagemTecnica->palette().color(QPalette::WindowText), cor::mensagemVermelha());
    EXPECT_EQ(janela->lblDescricaoSeqAbate->text(), s(u"?"));
    EXPECT_EQ(janela->lblDescricaoQtd->text(), s(u"20 - 20"));
    EXPECT_FALSE(janela->btnConfirma->isEnabled());
    le(brinco9103(1));
    EXPECT_EQ(mensagem(), s(u"Lote Esgotado !"));
    EXPECT_EQ(banco.adminValor(s(u"SELECT count(*) FROM korim_pec.registro_abate WHERE id_lote_abate = 9101"))
                  .toInt(),
              20);
    // The lot's order wants hide labels: the last one printed is the 20th head's.
    EXPECT_TRUE(ultimaEtiquetaCouro().contains("COURO - SEQ 20")) << ultimaEtiquetaCouro().constData();

    // Lot 3 of the schedule (order 5514, 15 cows and heifers): two reasons marked by hand at the rail.
    escolheLote(5514);
    ASSERT_TRUE(igual(janela->fluxo().RegistroAbate.idLoteAbate, QVariant(9103)));
    animais.clear();
    for (int i = 1; i <= 15; ++i) {
        Animal a;
        a.brinco = brinco9103(i);
        a.cracha = QStringLiteral("0043%1").arg(i, 2, 10, QChar(u'0'));
        a.leituras << s(u"G4") << s(u"T3") << s(u"Q%1").arg(1 + i % 5);
        if (i == 4)
            a.leituras << s(u"DMTUBERC");
        if (i == 11)
            a.leituras << s(u"DMABSCESSO");
        a.carimbo = s(u"REC-04");
        a.confirma = i % 2 ? Confirma::leitura : Confirma::tecla;
        animais << a;
    }
    for (const Animal& a : animais)
        ASSERT_TRUE(registra(a));

    // Lot 4 (order 5515, domestic market, not traced): ten animals without a usable tag, sex, age,
    // breed and genus entered by the operator.
    escolheLote(5515);
    ASSERT_TRUE(igual(janela->fluxo().RegistroAbate.idLoteAbate, QVariant(9104)));
    animais.clear();
    for (int i = 1; i <= 10; ++i) {
        Animal a;
        a.brinco = i % 3 == 0 ? s(u"NR") : s(u"SB");
        a.cracha = QStringLiteral("0044%1").arg(i, 2, 10, QChar(u'0'));
        const bool vaca = i > 6;
        a.leituras << (vaca ? s(u"S2") : s(u"S1")) << (i % 2 ? s(u"I4") : s(u"I3")) << s(u"R1")
                   << (vaca ? s(u"G4") : s(u"G1"));
        a.carimbo = s(u"REC-05");
        a.confirma = i % 2 ? Confirma::botao : Confirma::leitura;
        animais << a;
    }
    for (const Animal& a : animais)
        ASSERT_TRUE(registra(a));

    // Lot 4's order prints no hide labels: the last one is still lot 3's last cow's.
    EXPECT_TRUE(ultimaEtiquetaCouro().contains("COURO - SEQ 35")) << ultimaEtiquetaCouro().constData();

    // What each row holds: what was read and typed, the classification and the anomaly history.
    struct Esperado {
        QString brinco, cracha;
        QJsonValue dia;
        int lote;
        QString sexo;
        int especie, faixa, raca, linha, recebimento, tipificacao, qualidade;
        QString resultado;
        QJsonValue historico;
    };
    QList<Esperado> esperados;
    for (int i = 6; i <= 20; ++i) {
        const bool macho = i <= 12 || i == 14; // the pen saw heifer 14 as a steer
        const int raca = i % 4 == 0 ? 4 : 1;
        // The pen's bracket 2 against the document's months, two months of tolerance.
        const bool idade = i == 9 || i == 10 || i == 15 || i == 20;
        esperados << Esperado{brinco9101(i),
                              QStringLiteral("0041%1").arg(i, 2, 10, QChar(u'0')),
                              500000 + i,
                              9101,
                              macho ? s(u"M") : s(u"F"),
                              macho ? 2 : 5,
                              2,
                              raca,
                              raca == 4 ? 1 : 2,
                              801,
                              1,
                              3,
                              idade || i == 14 ? s(u"NE") : s(u"EX"),
                              idade     ? QJsonValue(s(u"NE|I#D.I.A.|CAL"))
                              : i == 14 ? QJsonValue(s(u"NE|S#D.I.A.|CAL"))
                                        : QJsonValue()};
    }
    for (int i = 1; i <= 15; ++i) {
        // The rail reason read checks every reason of the rail list: the history says what the
        // destination makes of each; the classification leaves them out.
        const bool trilho = i == 4 || i == 11;
        esperados << Esperado{brinco9103(i),
                              QStringLiteral("0043%1").arg(i, 2, 10, QChar(u'0')),
                              520000 + i,
                              9103,
                              s(u"F"),
                              4,
                              i <= 9 || i == 15 ? 4 : 3,
                              i % 2 ? 1 : 5,
                              2,
                              804,
                              3,
                              1 + i % 5,
                              s(u"EX"),
                              trilho ? QJsonValue(s(u"EX|ABSCESSO|CAL,NE|CISTICERC|CAL,NE|TUBERC|CAL"))
                                     : QJsonValue()};
    }
    for (int i = 1; i <= 10; ++i)
        // Typification and quality stay in the working record from the previous animal.
        esperados << Esperado{i % 3 == 0 ? s(u"NR") : s(u"SB"),
                              QStringLiteral("0044%1").arg(i, 2, 10, QChar(u'0')),
                              QJsonValue(),
                              9104,
                              i > 6 ? s(u"F") : s(u"M"),
                              i > 6 ? 4 : 1,
                              i % 2 ? 4 : 3,
                              1,
                              2,
                              805,
                              3,
                              1,
                              s(u"NR"),
                              QJsonValue()};

    const QJsonArray gravados =
        linhas(s(u"SELECT r.sequencia_abate, r.data_abate, r.codigo_empresa, r.numero_brinco, r.cracha, "
                 u"r.id_dia, r.id_lote_abate, "
                 u"r.sexo, r.id_especie, r.id_idade, r.id_raca, r.id_linha_abate, r.id_recebimento_gado, "
                 u"r.id_tipificacao, "
                 u"r.id_qualidade, r.resultado_classificacao, r.manual, r.tag_rfid, "
                 u"(SELECT string_agg(h.resultado_classificacao || '|' || h.motivo_desclassificacao || '|' "
                 u"|| h.ponto_controle, ',' "
                 u"ORDER BY h.motivo_desclassificacao) FROM korim_pec.historico_anomalia h "
                 u"WHERE h.id_registro_abate = r.id_registro_abate) historico "
                 u"FROM korim_pec.registro_abate r WHERE r.sequencia_abate > 5 ORDER BY r.sequencia_abate"));
    ASSERT_EQ(gravados.size(), esperados.size());
    for (int n = 0; n < esperados.size(); ++n) {
        const Esperado& e = esperados[n];
        const QJsonObject r = gravados[n].toObject();
        SCOPED_TRACE(QJsonDocument(r).toJson(QJsonDocument::Compact).toStdString());
        EXPECT_EQ(r[s(u"sequencia_abate")].toInt(), 6 + n) << "consecutive sequences";
        EXPECT_EQ(r[s(u"data_abate")].toString(), QDate::currentDate().toString(Qt::ISODate));
        EXPECT_EQ(r[s(u"codigo_empresa")].toInt(), 1);
        EXPECT_EQ(r[s(u"numero_brinco")].toString(), e.brinco);
        EXPECT_EQ(r[s(u"cracha")].toString(), e.cracha);
        EXPECT_EQ(r[s(u"id_dia")], e.dia);
        EXPECT_EQ(r[s(u"id_lote_abate")].toInt(), e.lote);
        EXPECT_EQ(r[s(u"sexo")].toString(), e.sexo);
        EXPECT_EQ(r[s(u"id_especie")].toInt(), e.especie);
        EXPECT_EQ(r[s(u"id_idade")].toInt(), e.faixa);
        EXPECT_EQ(r[s(u"id_raca")].toInt(), e.raca);
        EXPECT_EQ(r[s(u"id_linha_abate")].toInt(), e.linha);
        EXPECT_EQ(r[s(u"id_recebimento_gado")].toInt(), e.recebimento);
        EXPECT_EQ(r[s(u"id_tipificacao")].toInt(), e.tipificacao);
        EXPECT_EQ(r[s(u"id_qualidade")].toInt(), e.qualidade);
        EXPECT_EQ(r[s(u"resultado_classificacao")].toString(), e.resultado);
        EXPECT_EQ(r[s(u"manual")].toInt(), 0) << "every ear tag came from the reader";
        EXPECT_TRUE(r[s(u"tag_rfid")].isNull());
        EXPECT_EQ(r[s(u"historico")], e.historico);
    }

    // Each lot closed at its head count, and said so.
    EXPECT_EQ(pintadas->textos.count(s(u"LOTE ENCERRADO!")), 3) << pintadas->textos.join(u'|').toStdString();
    // Only the lot the shift skipped still has heads to slaughter.
    EXPECT_EQ(
        banco
            .adminValor(s(u"SELECT string_agg(l.id_lote_abate::text, ',') FROM korim_pec.lote_abate l "
                          u"WHERE (SELECT count(*) FROM korim_pec.registro_abate r WHERE r.id_lote_abate = "
                          u"l.id_lote_abate) <> (SELECT sum(c.quantidade) FROM korim_pec.lote_abate_curral c "
                          u"WHERE c.id_lote_abate = l.id_lote_abate)"))
            .toString(),
        s(u"9102"));

    // Every registration was reported once, each with a token of its own.
    EXPECT_EQ(sim->recebidas(s(u"EnviaCorrelacionamentoAbate")).size(), esperados.size());
    EXPECT_EQ(sim->recebidas(s(u"Autenticacao")).size(), esperados.size());
    const auto corpo = [this](int n) {
        return QJsonDocument::fromJson(sim->recebidas(s(u"EnviaCorrelacionamentoAbate")).at(n).corpo)
            .object();
    };
    // The last cow of lot 3: the lot's sequences run from 21 to 35.
    EXPECT_EQ(corpo(29)[s(u"v_nr_lote_abate")].toString(), s(u"5514-3"));
    EXPECT_EQ(corpo(29)[s(u"v_nr_sequencial")].toInt(), 35);
    EXPECT_EQ(corpo(29)[s(u"v_nr_sequencial_final")].toInt(), 35);
    EXPECT_EQ(corpo(29)[s(u"v_forn_cpf_cnpj")].toString(), s(u"08411523640"));
    // Lot 4's purchase order names no supplier: the CPF/CNPJ is its property's.
    EXPECT_EQ(corpo(39)[s(u"v_nr_lote_abate")].toString(), s(u"5515-4"));
    EXPECT_EQ(corpo(39)[s(u"v_nr_sequencial")].toInt(), 45);
    EXPECT_EQ(corpo(39)[s(u"v_nr_sequencial_final")].toInt(), 45);
    EXPECT_EQ(corpo(39)[s(u"v_forn_cpf_cnpj")].toString(), s(u"11222333000181"));
    EXPECT_EQ(banco
                  .adminValor(s(
                      u"SELECT count(*) FROM korim_mat.integracao_log_ecotrace WHERE situacao = 'Executada'"))
                  .toInt(),
              esperados.size());
}

// Confirm in a shown station window against the test database: the checks before any write, the
// registration row and its anomaly history, failures inside the transaction, the report to the
// service simulator and two stations (two processes) confirming at the same moment.
#include "module/erro.h"
#include "module/nome_estacao.h"
#include "module/nulavel.h"
#include "peripherals/leitores_estacao.h"
#include "station/caixa_marcavel.h"
#include "station/valores_parametro.h"
#include "tests/station/cenario_abate.h"
#include "tests/station/janela_estacao.h"
#include "tests/support/ponte_tcp.h"
#include "tools/simulador/simulador_em_segundo_plano.h"

#include <QApplication>
#include <QCursor>
#include <QDate>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

using namespace korim;
using namespace korim::teste;
using korim::simulador::SimuladorEmSegundoPlano;

namespace {

const QColor branca = cor::mensagemBranca();
const QColor vermelha = cor::mensagemVermelha();
const QString kEstacao = QStringLiteral("ESTACAO-CF");
const QString kBrinco1001 = QStringLiteral("105350012345678");

QString s(const char16_t* t) {
    return QString::fromUtf16(t);
}

// The core scenario's day: lot 1 of company 1 (20 head, destination "UE") taken from the schedule
// when the window is shown, documents 1001 to 1003; the station waits for the ear tag.
class ConfirmaJanela : public JanelaEstacao {
protected:
    void SetUp() override {
        JanelaEstacao::SetUp();
        anteriorCliente = qgetenv("ClientName");
        anteriorPasta = qgetenv("KORIM_WORK_DIR");
        qputenv("ClientName", kEstacao.toUtf8());
        qputenv("KORIM_WORK_DIR", trabalho.path().toLocal8Bit());
        criaCenarioAbate(banco);
        banco.admin(s(u"INSERT INTO korim_pec.tipificacao_carcaca (id_tipificacao_carcaca, descricao, ativo) "
                      u"VALUES (1, 'C - MACHO CASTRADO', 1);"
                      u"INSERT INTO korim_pec.qualidade_carcaca (id_qualidade_carcaca, descricao) "
                      u"VALUES (3, '3 - GORDURA MEDIANA')"));
    }
    void TearDown() override {
        JanelaEstacao::TearDown();
        restaura("ClientName", anteriorCliente);
        restaura("KORIM_WORK_DIR", anteriorPasta);
    }
    static void restaura(const char* nome, const QByteArray& valor) {
        if (valor.isNull())
            qunsetenv(nome);
        else
            qputenv(nome, valor);
    }

    void abreNoLote(const QString& atribuicoes = QString()) {
        banco.admin(
            s(u"UPDATE korim_pec.parametros SET utiliza_seq_escala_abate = 1%1 WHERE codigo_empresa = 1")
                .arg(atribuicoes.isEmpty() ? QString() : QStringLiteral(", ") + atribuicoes));
        abre();
        ASSERT_TRUE(janela->fluxo().operacaoTela.selecionouLoteAbate);
        janela->fluxo().executaEstado(atalho::brinco);
    }

    // The label method "E" with a template identification label (layout 1) printed at confirm.
    void abreComEtiquetaDeIdentificacao() {
        banco.admin(
            s(u"INSERT INTO korim_ven.layout_exp (id_layout_exp, descricao, sql, layout_etiqueta, "
              u"novo_layout, ativo) "
              u"VALUES (1, 'Identificação', 'SELECT R.SEQUENCIA_ABATE SEQ FROM KORIM_PEC.REGISTRO_ABATE R "
              u"WHERE R.ID_REGISTRO_ABATE = :ID_REGISTRO_ABATE', 'ID <<SEQ>>', 1, 1)"));
        banco.admin(s(u"INSERT INTO korim_pcp.parametro_balanca (estacao, codigo_empresa, "
                      u"resolucao_impressora_zebra) "
                      u"VALUES ('%1', 1, '1')")
                        .arg(kEstacao));
        abreNoLote(s(u"ponto_leitura_cracha_rastreab = 1, metodo_identifica_animal_abate = 'E', "
                     u"id_layout_etq_identifica_abate = 1"));
    }

    void le(const QString& texto) { emit janela->leitores().leituraCodigoBarras(texto); }
    // F12 at the window.
    void confirma() { janela->fluxo().executaEstado(atalho::confirma); }

    qint64 conta(const QString& sql) const { return banco.adminValor(sql).toLongLong(); }
    qint64 registros() const { return conta(s(u"SELECT count(*) FROM korim_pec.registro_abate")); }
    qint64 historicos() const { return conta(s(u"SELECT count(*) FROM korim_pec.historico_anomalia")); }
    // The registration row as JSON (columns by name).
    QJsonObject linha(const QString& condicao) const {
        const QVariant v = banco.adminValor(
            s(u"SELECT row_to_json(r)::text FROM korim_pec.registro_abate r WHERE ") + condicao);
        return QJsonDocument::fromJson(v.toString().toUtf8()).object();
    }
    // "RESULT|REASON|POINT" of a registration's history rows, in writing order.
    QStringList historico(qint64 idRegistro) const {
        const QVariant v = banco.adminValor(
            s(u"SELECT string_agg(coalesce(resultado_classificacao, '') || '|' || motivo_desclassificacao || "
              u"'|' || "
              u"ponto_controle, ';' ORDER BY id_historico_anomalia) FROM korim_pec.historico_anomalia "
              u"WHERE id_registro_abate = %1")
                .arg(idRegistro));
        return v.toString().isEmpty() ? QStringList() : v.toString().split(u';');
    }
    QString tecnica() const { return janela->lblMensagemTecnica->text(); }

    QTemporaryDir trabalho;
    QByteArray anteriorCliente;
    QByteArray anteriorPasta;
};

} // namespace

// A tag used in the lot by another station after it was read here: the RFID check refuses and the
// state stays where it was.
TEST_F(ConfirmaJanela, TagRFIDUsadaEntreLeituraEConfirmacao) {
    banco.admin(
        s(u"INSERT INTO korim_pcp.parametro_balanca (estacao, codigo_empresa, ativa_leitor_2, tipo_leitor_2) "
          u"VALUES ('%1', 1, 1, 'T')")
            .arg(kEstacao));
    abreNoLote();
    ASSERT_TRUE(janela->leitorRFIDAtivo());
    le(kBrinco1001);
    emit janela->leitores().leituraRFID(s(u"982000111111111"));
    ASSERT_FALSE(janela->fluxo().operacaoTela.erroLeituraRFID);
    banco.admin(s(u"INSERT INTO korim_pec.registro_abate (id_registro_abate, data_abate, codigo_empresa, "
                  u"id_lote_abate, "
                  u"sequencia_abate, tag_rfid) VALUES (900, CURRENT_DATE, 1, 1, 50, '982000111111111')"));
    confirma();
    EXPECT_EQ(mensagem(), s(u"O Identificador RFID já foi lido neste lote!"));
    EXPECT_EQ(estado(), atalho::confirma);
    EXPECT_TRUE(janela->fluxo().operacaoTela.erroLeituraRFID);
    EXPECT_EQ(registros(), 1);
}

// Leaving the age field unresolved: the bracket is looked up again at confirm and, when the typed code
// has none, the field is cleared and the operator is sent to it, without going back to the ear tag.
TEST_F(ConfirmaJanela, SegundaVerificacaoDaIdade) {
    banco.admin(s(u"INSERT INTO korim_pcp.parametro_balanca (estacao, codigo_empresa, tipo_leitor) VALUES "
                  u"('%1', 1, 'L')")
                    .arg(kEstacao));
    abreNoLote(s(u"ponto_leitura_cracha_rastreab = 1, metodo_identifica_animal_abate = 'E'"));
    ASSERT_EQ(janela->fluxo().Parametros.tipo_leitor, TipoLeitor::voltaAoBrinco);
    le(kBrinco1001);
    ASSERT_FALSE(ehNulo(janela->fluxo().RegistroAbate.idade.idFaixa));
    janela->edtIdade->setText(s(u"9"));
    confirma();
    EXPECT_EQ(mensagem(), s(u"Informe a IDADE para poder CONFIRMAR!"));
    EXPECT_EQ(corMensagem(), branca);
    EXPECT_EQ(estado(), atalho::idade);
    EXPECT_TRUE(janela->edtIdade->text().isEmpty());
    EXPECT_TRUE(ehNulo(janela->fluxo().RegistroAbate.idade.idFaixa));
    EXPECT_EQ(registros(), 0);
}

// Everything the operator read and typed lands in the row; the screen then waits for the next animal.
TEST_F(ConfirmaJanela, RegistroGuardaOQueFoiLidoEDigitado) {
    abreNoLote();
    le(kBrinco1001);
    TRegistroAbate& r = janela->fluxo().RegistroAbate;
    r.numeroCracha = s(u"CR-0042");
    r.especie.idEspecieGado = 1;
    r.id_recebimento_gado = 1;
    r.tagRFID = s(u"982000123456789");
    r.Tipificacao.idTipificacao = 1;
    r.Qualidade.idQualidade = 3;
    janela->fluxo().operacaoTela.brincoManual = 1;
    const qint64 proximoId = conta(s(u"SELECT CASE WHEN is_called THEN last_value + 1 ELSE last_value END "
                                     u"FROM korim_pec.sq_registro_abate"));

    tecla(Qt::Key_F12);

    EXPECT_EQ(mensagem(), s(u"CONFIRMADO!"));
    EXPECT_TRUE(tecnica().isEmpty()) << tecnica().toStdString();
    ASSERT_EQ(registros(), 1);
    const QJsonObject row = linha(s(u"true"));
    const QJsonObject esperado{
        {s(u"id_registro_abate"), proximoId},
        {s(u"data_abate"), QDate::currentDate().toString(Qt::ISODate)},
        {s(u"codigo_empresa"), 1},
        {s(u"cracha"), s(u"CR-0042")},
        {s(u"numero_brinco"), kBrinco1001},
        {s(u"id_dia"), 1001},
        {s(u"id_lote_abate"), 1},
        {s(u"sequencia_abate"), 1},
        {s(u"sexo"), s(u"M")},
        {s(u"id_idade"), 2},
        {s(u"idade_meses"), 20},
        {s(u"id_raca"), 1},
        {s(u"resultado_classificacao"), s(u"EX")},
        {s(u"manual"), 1},
        {s(u"id_linha_abate"), 2},
        {s(u"id_especie"), 1},
        {s(u"id_recebimento_gado"), 1},
        {s(u"tag_rfid"), s(u"982000123456789")},
        {s(u"id_tipificacao"), 1},
        {s(u"id_qualidade"), 3},
    };
    for (auto it = esperado.begin(); it != esperado.end(); ++it)
        EXPECT_EQ(row.value(it.key()), it.value()) << it.key().toStdString();
    EXPECT_TRUE(historico(proximoId).isEmpty());

    // The next animal: the screen is clear, the lot counts the animal and the sequence moved on.
    EXPECT_EQ(estado(), atalho::brinco);
    EXPECT_EQ(janela->edtBrinco->text(), s(u"?"));
    EXPECT_EQ(janela->edtIdentificadorRFID->text(), s(u"?"));
    EXPECT_TRUE(ehNulo(janela->fluxo().RegistroAbate.tagRFID));
    EXPECT_FALSE(janela->fluxo().operacaoTela.leuBrinco);
    EXPECT_FALSE(janela->btnConfirma->isEnabled());
    EXPECT_EQ(janela->lblDescricaoQtd->text(), s(u"1 - 20"));
    EXPECT_EQ(janela->lblDescricaoSeqAbate->text(), s(u"2"));
    EXPECT_EQ(janela->fluxo().vDIAOld, kBrinco1001);

    // The button and the confirm barcode do the same. A badge is used once on the date: the one set by
    // hand above stays with the first animal.
    janela->fluxo().RegistroAbate.numeroCracha = QVariant();
    le(s(u"0105350087654321"));
    janela->fluxo().RegistroAbate.especie.idEspecieGado = 2;
    ASSERT_TRUE(janela->btnConfirma->isEnabled());
    janela->btnConfirma->click();
    EXPECT_EQ(mensagem(), s(u"CONFIRMADO!"));
    le(s(u"10535004321001"));
    le(s(u"900000"));
    EXPECT_EQ(registros(), 3);
    EXPECT_EQ(banco
                  .adminValor(s(u"SELECT string_agg(sequencia_abate::text || ':' || id_dia::text, ',' "
                                u"ORDER BY sequencia_abate) FROM korim_pec.registro_abate"))
                  .toString(),
              s(u"1:1001,2:1002,3:1003"));
}

// A station that prints labels writes the slaughter sequence as the badge, with at least four digits,
// and prints the identification label of the registration just committed.
TEST_F(ConfirmaJanela, EtiquetaImpressaLevaASequenciaComoCracha) {
    QTemporaryDir pasta;
    const QString porta = pasta.filePath(s(u"identificacao.prn"));
    banco.admin(
        s(u"INSERT INTO korim_ven.layout_exp (id_layout_exp, descricao, sql, layout_etiqueta, novo_layout, "
          u"ativo) "
          u"VALUES (1, 'Identificação', 'SELECT R.SEQUENCIA_ABATE SEQ, R.CRACHA, R.NUMERO_BRINCO BRINCO "
          u"FROM KORIM_PEC.REGISTRO_ABATE R WHERE R.ID_REGISTRO_ABATE = :ID_REGISTRO_ABATE', "
          u"'ID <<SEQ>> <<CRACHA>> <<BRINCO>>', 1, 1)"));
    banco.admin(
        s(u"INSERT INTO korim_pcp.parametro_balanca (estacao, codigo_empresa, resolucao_impressora_zebra) "
          u"VALUES ('%1', 1, '1')")
            .arg(kEstacao));
    // Lot 2 (company 2) numbers with company 1 here: its sequences come first.
    banco.admin(s(u"INSERT INTO korim_pec.registro_abate (id_registro_abate, data_abate, codigo_empresa, "
                  u"id_lote_abate, "
                  u"sequencia_abate) VALUES (901, CURRENT_DATE, 2, 2, 6)"));
    abreNoLote(s(u"ponto_leitura_cracha_rastreab = 1, metodo_identifica_animal_abate = 'E', "
                 u"id_layout_etq_identifica_abate = 1"));
    janela->fluxo().Parametros.portaImpressora = porta;

    struct Caso {
        QString brinco;
        qint32 sequencia;
        QString cracha;
    };
    const Caso casos[] = {{kBrinco1001, 7, s(u"0007")}, {s(u"10535004321001"), 12345, s(u"12345")}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sequencia);
        banco.admin(
            s(u"UPDATE korim_pec.registro_abate SET sequencia_abate = %1 WHERE id_registro_abate = 901")
                .arg(c.sequencia - 1));
        QFile::remove(porta);
        le(c.brinco);
        confirma();
        EXPECT_EQ(mensagem(), s(u"CONFIRMADO!"));
        EXPECT_EQ(banco
                      .adminValor(s(u"SELECT cracha FROM korim_pec.registro_abate WHERE sequencia_abate = %1")
                                      .arg(c.sequencia))
                      .toString(),
                  c.cracha);
        QFile etiqueta(porta);
        ASSERT_TRUE(etiqueta.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(etiqueta.readAll()),
                  s(u"ID %1 %2 %3\r\n").arg(c.sequencia).arg(c.cracha, c.brinco));
    }
}

// The first print of the identification label fails after the commit: the label step deletes the
// registration again, the animal stays on screen and the technical line says why.
TEST_F(ConfirmaJanela, FalhaDaPrimeiraEtiquetaDesfazORegistro) {
    abreComEtiquetaDeIdentificacao();
    QTemporaryDir pasta;
    janela->fluxo().Parametros.portaImpressora = pasta.filePath(s(u"sem-pasta/identificacao.prn"));
    le(kBrinco1001);
    confirma();
    EXPECT_EQ(registros(), 0);
    EXPECT_EQ(mensagem(), s(u"Atenção! Falha na Impressão da Etiqueta! Sequência: 1"));
    EXPECT_TRUE(tecnica().startsWith(s(u"Mensagem Técnica: "))) << tecnica().toStdString();
    EXPECT_GT(tecnica().size(), QStringLiteral("Mensagem Técnica: ").size()) << tecnica().toStdString();
    // The label's own lines stay: red, the port's cause on the technical one.
    EXPECT_EQ(janela->lblMensagemTecnica->palette().color(QPalette::WindowText), vermelha);
    EXPECT_EQ(janela->edtBrinco->text(), kBrinco1001) << "the screen is not reset";
    EXPECT_TRUE(janela->fluxo().operacaoTela.leuBrinco);

    // With the printer reachable the operator confirms again.
    janela->fluxo().Parametros.portaImpressora = pasta.filePath(s(u"identificacao.prn"));
    confirma();
    EXPECT_EQ(mensagem(), s(u"CONFIRMADO!"));
    EXPECT_EQ(registros(), 1);
}

// Another writer that does not take turns (a program of its own, a station of an older version)
// commits a row between this station's checks and its insert. The unique index refuses the insert and
// the operator is told as the checks tell it; a sequence taken meanwhile is simply computed again. The
// other writer is a trigger that commits its row once, through a session of its own, just before the
// station's row is written; it also checks that the station holds its turn on the numbering. The
// identification label makes the badge the sequence.
TEST_F(ConfirmaJanela, IndiceUnicoRecusaComAMensagemDaVerificacao) {
    struct Caso {
        const char* nome;
        const char16_t* sequencia; // of the other writer's row, from the station's row NEW
        const char16_t* documento;
        const char16_t* cracha;
        const char16_t* mensagem;
        qint64 registrosDaEstacao;
        const char16_t* sequencias; // of the date, once confirmed
    };
    const QString hoje = QDate::currentDate().toString(s(u"dd/MM/yyyy"));
    const Caso casos[] = {
        {"sequencia", u"NEW.sequencia_abate", u"NULL", u"'X'", u"CONFIRMADO!", 1, u"1,2"},
        {"documento", u"NEW.sequencia_abate + 100", u"NEW.id_dia", u"'X'",
         u"Atenção! Brinco já registrado na sequência 101", 0, u"101"},
        {"cracha", u"NEW.sequencia_abate + 100", u"NULL", u"NEW.cracha",
         u"Crachá já lido nesta data de abate ({data}) !", 0, u"101"},
    };
    banco.admin(
        s(u"INSERT INTO korim_ven.layout_exp (id_layout_exp, descricao, sql, layout_etiqueta, novo_layout, "
          u"ativo) "
          u"VALUES (1, 'Identificação', 'SELECT R.SEQUENCIA_ABATE SEQ FROM KORIM_PEC.REGISTRO_ABATE R "
          u"WHERE R.ID_REGISTRO_ABATE = :ID_REGISTRO_ABATE', 'ID <<SEQ>>', 1, 1);"
          u"INSERT INTO korim_pcp.parametro_balanca (estacao, codigo_empresa, resolucao_impressora_zebra) "
          u"VALUES ('%1', 1, '1')")
            .arg(kEstacao));
    abreNoLote(s(u"ponto_leitura_cracha_rastreab = 1, metodo_identifica_animal_abate = 'E', "
                 u"id_layout_etq_identifica_abate = 1"));
    QTemporaryDir pasta;
    janela->fluxo().Parametros.portaImpressora = pasta.filePath(s(u"identificacao.prn"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        banco.admin(s(uR"SQL(
DELETE FROM korim_pec.registro_abate;
DROP TRIGGER IF EXISTS outra_estacao ON korim_pec.registro_abate;
CREATE OR REPLACE FUNCTION korim_pec.outra_estacao() RETURNS trigger
  LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public AS $$
BEGIN
  -- The station computed its sequence holding its turn on the date's numbering (one scope here).
  IF NEW.numero_brinco IS DISTINCT FROM 'OUTRA' AND NOT EXISTS (
       SELECT 1 FROM pg_locks WHERE pid = pg_backend_pid() AND locktype = 'advisory' AND objsubid = 2 AND granted
          AND classid = to_char(NEW.data_abate, 'YYYYMMDD')::int AND objid = 0) THEN
    RAISE EXCEPTION 'registro sem a vez na numeração';
  END IF;
  IF NEW.numero_brinco IS DISTINCT FROM 'OUTRA' AND NOT EXISTS (
       SELECT 1 FROM korim_pec.registro_abate WHERE numero_brinco = 'OUTRA') THEN
    PERFORM dblink_exec(
      format('dbname=%s user=%s port=%s host=%s', quote_literal(current_database()), quote_literal(current_user),
             current_setting('port'), quote_literal(split_part(current_setting('unix_socket_directories'), ',', 1))),
      format('INSERT INTO korim_pec.registro_abate (id_registro_abate, data_abate, codigo_empresa, id_lote_abate, '
             'sequencia_abate, numero_brinco, id_dia, cracha) VALUES (nextval(''korim_pec.sq_registro_abate''), '
             '%L, %s, %s, %s, ''OUTRA'', %s, %L)',
             NEW.data_abate, NEW.codigo_empresa, NEW.id_lote_abate, %1, COALESCE((%2)::text, 'NULL'), %3));
  END IF;
  RETURN NEW;
END $$;
CREATE TRIGGER outra_estacao BEFORE INSERT ON korim_pec.registro_abate
  FOR EACH ROW EXECUTE FUNCTION korim_pec.outra_estacao();
)SQL")
                        .arg(s(c.sequencia), s(c.documento), s(c.cracha)));
        janela->fluxo().executaEstado(atalho::brinco);
        le(kBrinco1001);
        confirma();
        EXPECT_EQ(mensagem(), s(c.mensagem).replace(s(u"{data}"), hoje)) << tecnica().toStdString();
        EXPECT_EQ(conta(s(u"SELECT count(*) FROM korim_pec.registro_abate WHERE numero_brinco = 'OUTRA'")),
                  1);
        EXPECT_EQ(registros() - 1, c.registrosDaEstacao);
        EXPECT_EQ(banco
                      .adminValor(s(u"SELECT string_agg(sequencia_abate::text, ',' ORDER BY sequencia_abate) "
                                    u"FROM korim_pec.registro_abate"))
                      .toString(),
                  s(c.sequencias));
        if (c.registrosDaEstacao == 0) {
            EXPECT_EQ(janela->edtBrinco->text(), kBrinco1001) << "the animal stays on screen";
            EXPECT_TRUE(tecnica().startsWith(s(u"Mensagem Técnica: ")));
        }
    }
}

// A sex emptied by the operator is not informed: the station that requires it refuses, whether the
// field was emptied with Backspace or left with blanks, evaluated automatically or not, and nothing
// is written.
TEST_F(ConfirmaJanela, SexoApagadoNaoEInformado) {
    abreNoLote(s(u"ponto_leitura_cracha_rastreab = 1, metodo_identifica_animal_abate = 'E', "
                 u"modo_desclassificacao_rastreab = 2"));
    const std::function<void()> apagamentos[] = {
        [this] {
            tecla(Qt::Key_F5);
            ASSERT_EQ(QApplication::focusWidget(), janela->edtSexo);
            tecla(Qt::Key_End);
            tecla(Qt::Key_Backspace);
            ASSERT_TRUE(janela->edtSexo->text().isEmpty());
            tecla(Qt::Key_Return);
        },
        [this] {
            tecla(Qt::Key_F5);
            janela->edtSexo->setText(s(u"   "));
            tecla(Qt::Key_Return);
        },
    };
    for (const auto& apaga : apagamentos)
        for (const QVariant& modo : {QVariant(2), QVariant()}) {
            SCOPED_TRACE(comoTexto(modo).toStdString());
            janela->fluxo().Parametros.modoDesclassificacaoRastreab = modoDesclassificacaoDe(modo);
            janela->fluxo().executaEstado(atalho::brinco);
            le(kBrinco1001);
            ASSERT_TRUE(janela->fluxo().operacaoTela.leuBrinco);
            ASSERT_EQ(janela->edtSexo->text(), s(u"M"));
            apaga();
            tecla(Qt::Key_F12);
            EXPECT_EQ(mensagem(), s(u"Informe o SEXO para poder CONFIRMAR!"));
            EXPECT_EQ(estado(), atalho::sexo);
            EXPECT_EQ(registros(), 0);
        }
}

// The history rows of an animal with a document anomaly, manual reasons and a pre-slaughter reason,
// then of an animal without a tag, whose own anomalies are not written.
TEST_F(ConfirmaJanela, HistoricoDeAnomalias) {
    abreNoLote();
    const auto anomaliasExtras = [this] {
        TAnomalia& a = janela->fluxo().RegistroAbate.anomalias;
        // Manual reasons: one that disqualifies, one that does not, an inactive one, and the document
        // reason again (its row is already there).
        CaixaMarcavel* lista = janela->dblkDesclassificacao;
        lista->limpar();
        for (const char16_t* motivo : {u"VACINA", u"CONTUSAO", u"INATIVO", u"B#D.I.A."})
            lista->adicionar(QString::fromUtf16(motivo));
        lista->marcarTodos(true);
        lista->setMarcado(2, true);
        a.desclassificadoCanaleta = true;
        a.preAbate = {TAnomaliaItem{s(u"VACINA"), true, true, s(u"NE")}};
        a.validarPreAbate = true;
        a.desclassificadoPreAbate = true;
    };

    le(s(u"999888777"));
    ASSERT_EQ(mensagem(), s(u"D.I.A. Não Localizado!"));
    anomaliasExtras();
    confirma();
    ASSERT_EQ(mensagem(), s(u"CONFIRMADO!"));
    const qint64 id =
        conta(s(u"SELECT id_registro_abate FROM korim_pec.registro_abate WHERE numero_brinco = '999888777'"));
    const QString resultado =
        linha(s(u"id_registro_abate = %1").arg(id)).value(s(u"resultado_classificacao")).toString();
    EXPECT_EQ(resultado, s(u"NE"));
    EXPECT_EQ(historico(id), (QStringList{resultado + s(u"|B#D.I.A.|CAL"), resultado + s(u"|S#D.I.A.|CAL"),
                                          resultado + s(u"|I#D.I.A.|CAL"), s(u"NE|VACINA|CAL"),
                                          s(u"EX|CONTUSAO|CAL"), s(u"NE|VACINA|CUR")}));

    // Without a tag: only the "SB" row (the lot's documents count) and the manual reasons.
    le(s(u"SB 0012345"));
    ASSERT_EQ(mensagem(), s(u"Animal Sem Brinco!"));
    anomaliasExtras();
    confirma();
    ASSERT_EQ(mensagem(), s(u"CONFIRMADO!"));
    const qint64 semBrinco =
        conta(s(u"SELECT id_registro_abate FROM korim_pec.registro_abate WHERE numero_brinco = 'SB'"));
    EXPECT_EQ(historico(semBrinco), (QStringList{s(u"NE|SB|CAL"), s(u"NE|VACINA|CAL"), s(u"EX|CONTUSAO|CAL"),
                                                 s(u"NE|B#D.I.A.|CAL")}));
}

// A statement that fails inside the transaction undoes the registration and its history, keeps the
// animal on screen with the driver's text, and the next confirm registers it once the cause is gone.
TEST_F(ConfirmaJanela, FalhaNoBancoDesfazTudoEOProximoConfirmaRegistra) {
    abreNoLote();
    struct Caso {
        const char* nome;
        std::function<void()> provoca;
        std::function<void()> remove;
        QString texto;
    };
    const Caso casos[] = {
        {"historico recusado",
         [this] {
             banco.admin(
                 s(u"CREATE FUNCTION korim_pec.recusa_historico() RETURNS trigger LANGUAGE plpgsql AS "
                   u"$$ BEGIN RAISE EXCEPTION 'histórico recusado'; END $$;"
                   u"CREATE TRIGGER recusa BEFORE INSERT ON korim_pec.historico_anomalia "
                   u"FOR EACH ROW EXECUTE FUNCTION korim_pec.recusa_historico()"));
         },
         [this] { banco.admin(s(u"DROP TRIGGER recusa ON korim_pec.historico_anomalia")); },
         s(u"histórico recusado")},
        {"restricao violada", [this] { janela->fluxo().RegistroAbate.sexo.value = s(u"X"); },
         [this] { janela->fluxo().RegistroAbate.sexo.value = s(u"M"); }, s(u"registro_abate_sexo_check")},
    };
    int animal = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString brinco = s(u"99988877%1").arg(animal++);
        le(brinco);
        ASSERT_EQ(mensagem(), s(u"D.I.A. Não Localizado!"));
        janela->fluxo().RegistroAbate.sexo.value = s(u"M");
        const qint64 antes = registros();
        c.provoca();
        confirma();
        EXPECT_EQ(registros(), antes);
        EXPECT_EQ(conta(s(u"SELECT count(*) FROM korim_pec.historico_anomalia h WHERE NOT EXISTS "
                          u"(SELECT 1 FROM korim_pec.registro_abate r WHERE r.id_registro_abate = "
                          u"h.id_registro_abate)")),
                  0);
        EXPECT_TRUE(tecnica().startsWith(s(u"Mensagem Técnica: "))) << tecnica().toStdString();
        EXPECT_TRUE(tecnica().contains(c.texto)) << tecnica().toStdString();
        EXPECT_EQ(janela->lblMensagemTecnica->palette().color(QPalette::WindowText), branca);
        EXPECT_EQ(janela->lblMensagemTecnica->font().pointSize(), 11);
        EXPECT_EQ(mensagem(), s(u"D.I.A. Não Localizado!")) << "the message line keeps its text";
        EXPECT_EQ(janela->edtBrinco->text(), brinco);
        EXPECT_TRUE(janela->fluxo().operacaoTela.leuBrinco);
        const double idFalho = comoDouble(janela->fluxo().RegistroAbate.idRegistroAbate);

        c.remove();
        confirma();
        EXPECT_EQ(mensagem(), s(u"CONFIRMADO!"));
        EXPECT_EQ(registros(), antes + 1);
        const QJsonObject row =
            linha(s(u"id_registro_abate = (SELECT max(id_registro_abate) FROM korim_pec.registro_abate)"));
        EXPECT_EQ(row.value(s(u"id_registro_abate")).toDouble(), idFalho + 1)
            << "the failed id is not reused";
        EXPECT_EQ(historico(qint64(idFalho) + 1).size(), 3);
    }
}

// The connection to the server is lost inside the transaction: nothing is committed and the animal
// stays on screen with the driver's text.
TEST_F(ConfirmaJanela, ServidorQueCaiNaTransacaoNaoRegistra) {
    abreNoLote();
    banco.admin(
        s(u"CREATE FUNCTION korim_pec.derruba_sessao() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER AS "
          u"$$ BEGIN PERFORM pg_terminate_backend(pg_backend_pid()); PERFORM pg_sleep(1); RETURN NEW; END $$;"
          u"CREATE TRIGGER derruba AFTER INSERT ON korim_pec.registro_abate "
          u"FOR EACH ROW EXECUTE FUNCTION korim_pec.derruba_sessao()"));
    le(kBrinco1001);
    confirma();
    EXPECT_EQ(registros(), 0);
    EXPECT_TRUE(tecnica().startsWith(s(u"Mensagem Técnica: "))) << tecnica().toStdString();
    EXPECT_GT(tecnica().size(), 20) << tecnica().toStdString();
    EXPECT_EQ(janela->edtBrinco->text(), kBrinco1001);
    EXPECT_TRUE(janela->fluxo().operacaoTela.leuBrinco);

    // The next confirm runs on a new session, its kept statements prepared again inside the new
    // transaction, and registers the animal.
    banco.admin(s(u"DROP TRIGGER derruba ON korim_pec.registro_abate"));
    confirma();
    EXPECT_EQ(mensagem(), s(u"CONFIRMADO!"));
    EXPECT_EQ(registros(), 1);
    EXPECT_TRUE(dialogos.pedidos().isEmpty());
}

// The server goes away mid-shift and comes back: meanwhile every read says so on one line, no dialog
// per read, the cause on the technical line; once it is back the next read and confirm work without
// restarting the station.
TEST_F(ConfirmaJanela, ServidorQueSomeEVoltaNaoParaALinha) {
    teste::PonteTcp ponte;
    db = std::make_unique<TGlobal_Library>();
    db->configurar(ConfiguracaoConexao::interpretar(ponte.configuracaoPorAqui(banco.textoConfiguracao())));
    db->abrir();
    abreNoLote();

    le(kBrinco1001);
    ASSERT_EQ(mensagem(), s(u"Brinco OK"));
    ponte.derrubar();
    tecla(Qt::Key_F12);
    EXPECT_EQ(mensagem(), mensagemBancoIndisponivel());
    EXPECT_EQ(janela->edtBrinco->text(), kBrinco1001) << "the animal stays on screen";
    janela->fluxo().executaEstado(atalho::brinco);
    for (int leitura = 0; leitura < 3; ++leitura) {
        SCOPED_TRACE(leitura);
        le(kBrinco1001);
        EXPECT_EQ(mensagem(), mensagemBancoIndisponivel());
        EXPECT_EQ(corMensagem(), vermelha);
        EXPECT_TRUE(tecnica().startsWith(s(u"Mensagem Técnica: ")) && tecnica().size() > 20)
            << tecnica().toStdString();
    }
    EXPECT_TRUE(dialogos.pedidos().isEmpty())
        << "no dialog while the server is away: " << dialogos.textosMostrados().join(u'|').toStdString();

    ponte.restabelecer();
    le(kBrinco1001);
    EXPECT_EQ(mensagem(), s(u"Brinco OK"));
    confirma();
    EXPECT_EQ(mensagem(), s(u"CONFIRMADO!"));
    EXPECT_EQ(registros(), 1);
    EXPECT_TRUE(dialogos.pedidos().isEmpty());
    fecha();
    db.reset();
}

namespace {

// The window on the day of the core scenario with the traceability service configured at the
// simulator; the service is known when the window is shown.
class ConfirmaComServico : public ConfirmaJanela {
protected:
    void SetUp() override {
        ConfirmaJanela::SetUp();
        banco.admin(s(u"INSERT INTO korim_fis.empresa (codigo_empresa, cgc) VALUES (1, '12.345.678/0001-95');"
                      u"INSERT INTO korim_mat.integracao_api (id_integracao_api, nome, usuario, senha, url) "
                      u"VALUES (1, 'ECOTRACE', 'frigorifico@exemplo', 'senha-teste', '%1');"
                      u"INSERT INTO korim_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, "
                      u"nome_recurso, "
                      u"stored_procedure) VALUES (10, 1, 'EnviaCorrelacionamentoAbate', "
                      u"'%1/Ecotrace/EnviaCorrelacionamentoAbate')")
                        .arg(sim.urlBase()));
    }
    qsizetype pedidos(const char16_t* recurso) { return sim->recebidas(QString::fromUtf16(recurso)).size(); }
    QStringList situacoesLog() const {
        const QString v = banco
                              .adminValor(s(u"SELECT string_agg(situacao, '|' ORDER BY id_integracao_log) "
                                            u"FROM korim_mat.integracao_log_ecotrace"))
                              .toString();
        return v.isEmpty() ? QStringList() : v.split(u'|');
    }
    // The ear tag of document 1001 read, and the genus given as an operator gives it.
    void animal() {
        le(kBrinco1001);
        janela->fluxo().RegistroAbate.especie.idEspecieGado = 1;
    }

    SimuladorEmSegundoPlano sim;
};

} // namespace

TEST_F(ConfirmaComServico, AnimalConfirmadoRelataUmaVez) {
    abreNoLote();
    ASSERT_TRUE(janela->consultaIntegracaoAberta());
    animal();
    confirma();
    EXPECT_EQ(mensagem(), s(u"CONFIRMADO!"));
    EXPECT_EQ(registros(), 1);
    EXPECT_EQ(pedidos(u"Autenticacao"), 1);
    ASSERT_EQ(pedidos(u"EnviaCorrelacionamentoAbate"), 1);
    EXPECT_EQ(sim->recebidas().size(), 2) << "nothing else is sent";
    const QJsonObject corpo =
        QJsonDocument::fromJson(sim->recebidas(s(u"EnviaCorrelacionamentoAbate")).at(0).corpo).object();
    EXPECT_EQ(corpo.value(s(u"v_nr_sequencial")).toInt(), 1);
    EXPECT_EQ(corpo.value(s(u"v_nr_lote_abate")).toString(), s(u"1-1"));
    EXPECT_EQ(corpo.value(s(u"v_nr_sequencial_final")).toInt(), 20);
    EXPECT_EQ(janela->fluxo().LoteCorrelacionamentoEcoTrace, 1);
    EXPECT_EQ(situacoesLog(), QStringList{s(u"Executada")});
}

TEST_F(ConfirmaComServico, ServicoInalcancavelDesfazORegistroAteVoltar) {
    abreNoLote();
    animal();
    sim.recusarConexoes(true);
    confirma();
    EXPECT_EQ(mensagem(), s(u"Falha na Integração Ecotrace - Correlacionamento"));
    EXPECT_EQ(corMensagem(), vermelha);
    EXPECT_EQ(tecnica(), s(u"Mensagem Técnica: Autenticação falhou: Socket Error - Servidor não Localizado"));
    EXPECT_EQ(estado(), atalho::confirma);
    EXPECT_TRUE(destacados().contains(s(u"pnlAtalhoConfirma")));
    EXPECT_EQ(registros(), 0) << "rolled back";
    EXPECT_EQ(historicos(), 0);
    EXPECT_EQ(situacoesLog(),
              (QStringList{s(u"Falha na Execução"), s(u"Falha na Execução"), s(u"Falha na Execução")}))
        << "three attempts, each on record";
    EXPECT_EQ(janela->edtBrinco->text(), kBrinco1001) << "the animal stays on screen";

    sim.recusarConexoes(false);
    confirma();
    EXPECT_EQ(mensagem(), s(u"CONFIRMADO!"));
    EXPECT_EQ(registros(), 1);
    EXPECT_EQ(conta(s(u"SELECT count(*) FROM korim_pec.registro_abate WHERE id_dia = 1001")), 1);
    EXPECT_EQ(pedidos(u"EnviaCorrelacionamentoAbate"), 1);
    EXPECT_EQ(situacoesLog().last(), s(u"Executada"));
}

// The service accepted the animal, then its first identification label failed and the registration
// was deleted: the integration log names the deleted registration and what the service was told.
TEST_F(ConfirmaComServico, ExclusaoDepoisDoRelatoFicaNoLog) {
    abreComEtiquetaDeIdentificacao();
    QTemporaryDir pasta;
    janela->fluxo().Parametros.portaImpressora = pasta.filePath(s(u"sem-pasta/identificacao.prn"));
    animal();
    confirma();
    ASSERT_EQ(pedidos(u"EnviaCorrelacionamentoAbate"), 1);
    EXPECT_EQ(registros(), 0);
    const QString idExcluido =
        comoTexto(QVariant(comoInteiro(janela->fluxo().RegistroAbate.idRegistroAbate)));
    EXPECT_EQ(situacoesLog(), (QStringList{s(u"Executada"), s(u"Registro Excluído")}));
    const QJsonObject entrada =
        QJsonDocument::fromJson(
            banco
                .adminValor(s(u"SELECT row_to_json(l)::text FROM korim_mat.integracao_log_ecotrace l "
                              u"WHERE situacao = 'Registro Excluído'"))
                .toString()
                .toUtf8())
            .object();
    EXPECT_TRUE(entrada.value(s(u"mensagem_retorno")).toString().contains(idExcluido))
        << entrada.value(s(u"mensagem_retorno")).toString().toStdString();
    EXPECT_EQ(entrada.value(s(u"identificador")).toString(), s(u"Lote 1-1 - Sequêncial 1"));
    EXPECT_EQ(entrada.value(s(u"json_envio")).toString().toUtf8(),
              sim->recebidas(s(u"EnviaCorrelacionamentoAbate")).at(0).corpo);

    // A label that prints leaves no such entry.
    janela->fluxo().Parametros.portaImpressora = pasta.filePath(s(u"identificacao.prn"));
    confirma();
    EXPECT_EQ(mensagem(), s(u"CONFIRMADO!"));
    EXPECT_EQ(situacoesLog().count(s(u"Registro Excluído")), 1);
}

TEST_F(ConfirmaComServico, RecursoNaoCadastradoRegistraSemRelato) {
    banco.admin(s(u"DELETE FROM korim_mat.integracao_recurso"));
    abreNoLote();
    animal();
    confirma();
    EXPECT_EQ(mensagem(), s(u"CONFIRMADO!"));
    EXPECT_EQ(registros(), 1);
    EXPECT_TRUE(sim->recebidas().isEmpty());
}

// A slow service, its first report refused: while the station waits on it (the thread held by the
// request) the message line tells the attempt under way and the busy cursor is up; F12 pressed again,
// the "900000" barcode typed and an ear tag read meanwhile start no second registration, and the read
// is handled once the confirm has ended, for the next animal.
TEST_F(ConfirmaComServico, SegundoF12DuranteOEnvioNaoConfirmaDeNovo) {
    simulador::Comportamento lenta;
    lenta.atrasoMs = 500;
    sim->configurar(s(u"Autenticacao"), lenta);
    simulador::Comportamento recusa;
    recusa.status = 500;
    recusa.vezes = 1;
    sim->configurar(s(u"EnviaCorrelacionamentoAbate"), recusa);
    abreNoLote();
    animal();

    // The operator, from outside the held thread: once the second attempt is on the wire, looks at
    // the screen and presses the keys; the events wait in the queue as a keyboard's would.
    QString vista;
    bool cursorOcupado = false;
    QWidget* alvo = janela.get();
    TF_PontoControleRastreabilidade1* estacao = janela.get();
    std::thread operador([&] {
        QDeadlineTimer prazo(10000);
        while (pedidos(u"Autenticacao") < 2 && !prazo.hasExpired())
            QThread::msleep(5);
        vista = estacao->lblMensagem->text();
        cursorOcupado =
            QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
        const auto tecla = [alvo](int k, const QString& texto = QString()) {
            QCoreApplication::postEvent(alvo, new QKeyEvent(QEvent::KeyPress, k, Qt::NoModifier, texto));
            QCoreApplication::postEvent(alvo, new QKeyEvent(QEvent::KeyRelease, k, Qt::NoModifier, texto));
        };
        tecla(Qt::Key_F12);
        for (const QChar c : s(u"X900000"))
            tecla(c.toUpper().unicode(), QString(c));
        tecla(Qt::Key_Return, s(u"\r"));
        QMetaObject::invokeMethod(
            estacao, [estacao] { emit estacao->leitores().leituraCodigoBarras(s(u"0105350087654321")); },
            Qt::QueuedConnection);
    });
    tecla(Qt::Key_F12);
    operador.join();

    EXPECT_EQ(vista, s(u"Enviando ao serviço de rastreabilidade — tentativa 2 de 3"));
    EXPECT_TRUE(cursorOcupado);
    EXPECT_EQ(registros(), 1);
    EXPECT_EQ(pedidos(u"EnviaCorrelacionamentoAbate"), 2)
        << "the refused attempt and the one that went through";
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // The ear tag read during the report waited for its end and is the next animal's; the "900000"
    // barcode typed meanwhile was read before it, for an animal not yet read (a refused confirm).
    QTest::qWait(100);
    EXPECT_EQ(mensagem(), s(u"Brinco OK"));
    EXPECT_TRUE(janela->edtBrinco->text().endsWith(s(u"105350087654321")))
        << janela->edtBrinco->text().toStdString();
    EXPECT_EQ(registros(), 1);
    EXPECT_EQ(pedidos(u"EnviaCorrelacionamentoAbate"), 2);
}

// A keyboard-emulating reader scanning while a confirm waits on the service: the scan is held and
// handled after the confirm like a serial read, whole even when it straddles the end of the wait;
// Ctrl+Shift+B pressed meanwhile asks for the barcode afterwards.
TEST_F(ConfirmaComServico, LeitorDeTecladoDuranteOEnvioNaoSePerde) {
    simulador::Comportamento lenta;
    lenta.atrasoMs = 400;
    sim->configurar(s(u"EnviaCorrelacionamentoAbate"), lenta);
    abreNoLote();
    // The key events are made here, on the window's thread (the first one makes the keyboard device,
    // which belongs to the application); the reader's thread only posts them.
    using Teclas = std::vector<std::unique_ptr<QKeyEvent>>;
    const auto aperta = [](Teclas& t, int k, const QString& texto, Qt::KeyboardModifiers m = Qt::NoModifier) {
        t.push_back(std::make_unique<QKeyEvent>(QEvent::KeyPress, k, m, texto));
        t.push_back(std::make_unique<QKeyEvent>(QEvent::KeyRelease, k, m, texto));
    };
    const auto escaneia = [&](Teclas& t, const QString& texto) {
        for (const QChar c : texto)
            aperta(t, c == u'\r' ? int(Qt::Key_Return) : int(c.toUpper().unicode()), QString(c));
    };
    // Once the report is on the wire the reader types; the keys wait in the queue as a reader's would.
    const auto duranteOEnvio = [&](Teclas teclas) {
        const qsizetype antes = pedidos(u"EnviaCorrelacionamentoAbate");
        QWidget* alvo = janela.get();
        std::thread leitor([&] {
            QDeadlineTimer prazo(10000);
            while (pedidos(u"EnviaCorrelacionamentoAbate") == antes && !prazo.hasExpired())
                QThread::msleep(5);
            for (auto& t : teclas)
                QCoreApplication::postEvent(alvo, t.release());
        });
        confirma();
        leitor.join();
        QTest::qWait(100);
    };

    // A whole scan during the wait: the next animal's ear tag.
    animal();
    Teclas inteira;
    escaneia(inteira, s(u"X0105350087654321\r"));
    duranteOEnvio(std::move(inteira));
    EXPECT_EQ(registros(), 1);
    EXPECT_EQ(mensagem(), s(u"Brinco OK"));
    EXPECT_EQ(janela->edtBrinco->text(), s(u"105350087654321"));

    // A scan cut by the end of the wait, and the manual barcode prompt: nothing of either is lost.
    janela->fluxo().RegistroAbate.especie.idEspecieGado = 2;
    dialogos.responderEntrada(std::nullopt);
    Teclas cortada;
    aperta(cortada, Qt::Key_B, QString(), Qt::ControlModifier | Qt::ShiftModifier);
    escaneia(cortada, s(u"X10535"));
    duranteOEnvio(std::move(cortada));
    EXPECT_EQ(registros(), 2);
    EXPECT_EQ(dialogos.pedidos(DialogosRoteirizados::Tipo::entrada).size(), 1);
    digita(s(u"004321001"));
    tecla(Qt::Key_Return);
    EXPECT_EQ(janela->edtBrinco->text(), s(u"10535004321001"));
    EXPECT_EQ(mensagem(), s(u"Brinco OK"));
    EXPECT_EQ(registros(), 2);
}

// The lot caption is not a number: the report cannot name the lot's schedule position and the
// registration is undone.
TEST_F(ConfirmaComServico, LegendaDoLoteQueNaoENumeroDesfazORegistro) {
    abreNoLote();
    animal();
    janela->lblDescricaoLote->setText(s(u"?"));
    confirma();
    EXPECT_EQ(registros(), 0);
    EXPECT_EQ(tecnica(), s(u"Mensagem Técnica: '?' não é um valor inteiro válido"));
    EXPECT_TRUE(sim->recebidas().isEmpty());
}

// The API row is read when the window is shown: one added later is not reported to until the window
// opens again.
TEST_F(ConfirmaComServico, ServicoConhecidoAoAbrirAJanela) {
    banco.admin(s(u"UPDATE korim_mat.integracao_api SET nome = 'EcoTrace'"));
    abreNoLote();
    banco.admin(s(u"UPDATE korim_mat.integracao_api SET nome = 'ECOTRACE'"));
    animal();
    confirma();
    EXPECT_EQ(mensagem(), s(u"CONFIRMADO!"));
    EXPECT_TRUE(sim->recebidas().isEmpty());
    fecha();
    abreNoLote();
    le(s(u"0105350087654321"));
    janela->fluxo().RegistroAbate.especie.idEspecieGado = 2;
    confirma();
    EXPECT_EQ(mensagem(), s(u"CONFIRMADO!"));
    EXPECT_EQ(pedidos(u"EnviaCorrelacionamentoAbate"), 1);
}

// The genus is not asked at this station: the registration has no species, and the service gets the
// whole correlation all the same.
TEST_F(ConfirmaComServico, SemGeneroRelataACorrelacaoInteira) {
    abreNoLote();
    ASSERT_NE(janela->fluxo().Parametros.informa_genero_primeiro_ponto, 1);
    le(kBrinco1001);
    confirma();
    EXPECT_EQ(mensagem(), s(u"CONFIRMADO!"));
    ASSERT_EQ(registros(), 1);
    EXPECT_TRUE(linha(s(u"id_dia = 1001")).value(s(u"id_especie")).isNull());
    ASSERT_EQ(pedidos(u"EnviaCorrelacionamentoAbate"), 1);
    EXPECT_EQ(QString::fromUtf8(sim->recebidas(s(u"EnviaCorrelacionamentoAbate")).at(0).corpo),
              s(u"{\"v_dt_abate\":\"%1\",\"v_forn_cpf_cnpj\":\"12345678901\",\"v_forn_ie\":\"MG-1\","
                u"\"v_forn_nfes\":\"\",\"v_nr_lote_abate\":\"1-1\",\"v_nr_sequencial\":1,"
                u"\"v_nr_sequencial_final\":20,\"v_nr_escala_abate\":1}")
                  .arg(QDate::currentDate().toString(Qt::ISODate)));
    EXPECT_EQ(situacoesLog(), QStringList{s(u"Executada")});
    EXPECT_EQ(banco.adminValor(s(u"SELECT identificador FROM korim_mat.integracao_log_ecotrace")).toString(),
              s(u"Lote 1-1 - Sequêncial 1"));
}

// The lot's purchase order names neither a rural property nor a supplier, so nothing can give the
// CPF/CNPJ the report needs: nothing reaches the service, the confirm is refused in red naming what is
// missing and the lot, nothing is written, and the integration log keeps the refusal. Once the order
// is completed the same animal confirms.
TEST_F(ConfirmaComServico, SemFornecedorNemPropriedadeNadaEnviadoNemGravado) {
    banco.admin(s(u"UPDATE korim_pec.ordem_compra_gado SET id_entidade = NULL, id_propriedade_rural = NULL "
                  u"WHERE id_ordem_compra_gado = 1"));
    abreNoLote();
    le(kBrinco1001);
    confirma();
    const QString recusa =
        s(u"Lote 1 (ordem de compra 1) sem propriedade rural nem fornecedor para o CPF/CNPJ: "
          u"correlacionamento não enviado, chame o supervisor!");
    EXPECT_EQ(mensagem(), recusa);
    EXPECT_EQ(corMensagem(), vermelha);
    EXPECT_FALSE(tecnica().contains(recusa)) << "told once: " << tecnica().toStdString();
    EXPECT_TRUE(sim->recebidas().isEmpty()) << "not even the authentication";
    EXPECT_EQ(registros(), 0);
    EXPECT_EQ(historicos(), 0);
    EXPECT_EQ(situacoesLog(), QStringList{s(u"Falha na Execução")});
    EXPECT_EQ(
        banco.adminValor(s(u"SELECT mensagem_retorno FROM korim_mat.integracao_log_ecotrace")).toString(),
        recusa);
    EXPECT_EQ(estado(), atalho::confirma);
    EXPECT_EQ(janela->edtBrinco->text(), kBrinco1001) << "the animal stays on screen";

    banco.admin(s(u"UPDATE korim_pec.ordem_compra_gado SET id_entidade = 1 WHERE id_ordem_compra_gado = 1"));
    confirma();
    EXPECT_EQ(mensagem(), s(u"CONFIRMADO!"));
    EXPECT_EQ(registros(), 1);
    ASSERT_EQ(pedidos(u"EnviaCorrelacionamentoAbate"), 1);
    EXPECT_TRUE(sim->recebidas(s(u"EnviaCorrelacionamentoAbate"))
                    .at(0)
                    .corpo.contains("\"v_forn_cpf_cnpj\":\"12345678901\""));
    EXPECT_EQ(situacoesLog(), (QStringList{s(u"Falha na Execução"), s(u"Executada")}));
}

namespace {

// Stations in processes of their own (korim_estacao_confirma) on this test's database; every station
// waits for the start file before confirming, so that they confirm at the same moment.
class DuasEstacoes : public ConfirmaComServico {
protected:
    struct Estacao {
        std::unique_ptr<QProcess> processo;
        QList<QJsonObject> confirmacoes;
    };

    void SetUp() override {
        ConfirmaComServico::SetUp();
        banco.admin(
            s(u"UPDATE korim_pec.parametros SET utiliza_seq_escala_abate = 1 WHERE codigo_empresa = 1"));
        QFile f(pasta.filePath(s(u"conexao.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(banco.textoConfiguracao().toUtf8());
        // The report holds each transaction open long enough for the other station to get in.
        simulador::Comportamento lento;
        lento.atrasoMs = 300;
        sim->configurar(s(u"EnviaCorrelacionamentoAbate"), lento);
    }

    Estacao inicia(const QStringList& leituras, bool repete) {
        Estacao e;
        e.processo = std::make_unique<QProcess>();
        QStringList argumentos{pasta.filePath(s(u"conexao.txt")), pasta.filePath(s(u"iniciar"))};
        if (repete)
            argumentos << s(u"--repete");
        e.processo->start(QStringLiteral(KORIM_ESTACAO_CONFIRMA), argumentos + leituras);
        return e;
    }
    void termina(Estacao& e) {
        ASSERT_TRUE(e.processo->waitForFinished(60000));
        const QByteArray erros = e.processo->readAllStandardError();
        ASSERT_EQ(e.processo->exitCode(), 0) << erros.constData();
        for (const QByteArray& l : e.processo->readAllStandardOutput().split('\n'))
            if (l.trimmed().startsWith('{'))
                e.confirmacoes << QJsonDocument::fromJson(l).object();
        ASSERT_FALSE(e.confirmacoes.isEmpty()) << erros.constData();
    }
    // Once both stations are ready (their windows open, the reads done), both confirm.
    void largada(Estacao& a, Estacao& b) {
        for (Estacao* e : {&a, &b}) {
            QDeadlineTimer prazo(60000);
            while (!e->processo->canReadLine() && !prazo.hasExpired())
                e->processo->waitForReadyRead(100);
            ASSERT_EQ(e->processo->readLine().trimmed(), QByteArray("PRONTA"))
                << e->processo->readAllStandardError().constData();
        }
        QFile(pasta.filePath(s(u"iniciar"))).open(QIODevice::WriteOnly);
    }
    static bool confirmou(const QJsonObject& c) {
        return c.value(s(u"mensagem")).toString() == s(u"CONFIRMADO!");
    }

    QTemporaryDir pasta;
};

} // namespace

// The same document at two stations at the same moment: one registration, the other station refused.
TEST_F(DuasEstacoes, MesmoDocumentoRegistraUmaVez) {
    Estacao a = inicia({kBrinco1001}, false);
    Estacao b = inicia({kBrinco1001}, false);
    // A station that failed has no confirm to read: the test stops at its failure.
    ASSERT_NO_FATAL_FAILURE(largada(a, b));
    ASSERT_NO_FATAL_FAILURE(termina(a));
    ASSERT_NO_FATAL_FAILURE(termina(b));
    const int confirmadas = int(confirmou(a.confirmacoes.last())) + int(confirmou(b.confirmacoes.last()));
    EXPECT_EQ(confirmadas, 1)
        << QJsonDocument(QJsonArray{a.confirmacoes.last(), b.confirmacoes.last()}).toJson().constData();
    EXPECT_EQ(conta(s(u"SELECT count(*) FROM korim_pec.registro_abate WHERE id_dia = 1001")), 1);
    EXPECT_EQ(registros(), 1);
    const QJsonObject recusada =
        confirmou(a.confirmacoes.last()) ? b.confirmacoes.last() : a.confirmacoes.last();
    EXPECT_TRUE(recusada.value(s(u"tecnica")).toString().startsWith(s(u"Mensagem Técnica: ")))
        << QJsonDocument(recusada).toJson().constData();
    // The later station sees the earlier one's registration: told so, never the driver's text.
    EXPECT_EQ(recusada.value(s(u"mensagem")).toString(), s(u"Atenção! Brinco já registrado na sequência 001"))
        << QJsonDocument(recusada).toJson().constData();
}

// Different animals at two stations at the same moment: the stations take turns on the numbering, so
// both register on their first confirm, never with the same slaughter sequence.
TEST_F(DuasEstacoes, SequenciasNuncaCompartilhadas) {
    Estacao a = inicia({kBrinco1001}, false);
    Estacao b = inicia({s(u"0105350087654321")}, false);
    ASSERT_NO_FATAL_FAILURE(largada(a, b));
    ASSERT_NO_FATAL_FAILURE(termina(a));
    ASSERT_NO_FATAL_FAILURE(termina(b));
    EXPECT_EQ(a.confirmacoes.size() + b.confirmacoes.size(), 2);
    EXPECT_TRUE(confirmou(a.confirmacoes.first()))
        << QJsonDocument(QJsonArray{a.confirmacoes.first()}).toJson().constData();
    EXPECT_TRUE(confirmou(b.confirmacoes.first()))
        << QJsonDocument(QJsonArray{b.confirmacoes.first()}).toJson().constData();
    EXPECT_EQ(registros(), 2);
    EXPECT_EQ(banco
                  .adminValor(s(u"SELECT string_agg(sequencia_abate::text, ',' ORDER BY sequencia_abate) "
                                u"FROM korim_pec.registro_abate"))
                  .toString(),
              s(u"1,2"));
    EXPECT_EQ(pedidos(u"EnviaCorrelacionamentoAbate"), 2);
}

// The service's answer holds NUL (escaped in the JSON, or raw): the registration it accepted is
// committed and its integration log entry is written all the same.
TEST_F(ConfirmaComServico, RespostaComNULNaoDesfazORegistroNemPerdeOLog) {
    const struct {
        const char* nome;
        QString brinco;
        QByteArray corpo;
    } casos[] = {
        {"NUL escapado", kBrinco1001, QByteArray(R"({"msg":"recebido\u0000","success":true})")},
        {"NUL cru", s(u"0105350087654321"),
         QByteArray("{\"msg\":\"rece") + '\0' + "bido\",\"success\":true}"},
    };
    abreNoLote();
    qsizetype registrados = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        simulador::Comportamento resposta;
        resposta.corpo = c.corpo;
        sim->configurar(s(u"EnviaCorrelacionamentoAbate"), resposta);
        const qsizetype entradasAntes = situacoesLog().size();
        le(c.brinco);
        janela->fluxo().RegistroAbate.especie.idEspecieGado = 1;
        confirma();
        EXPECT_EQ(mensagem(), s(u"CONFIRMADO!"));
        EXPECT_EQ(registros(), ++registrados);
        EXPECT_EQ(situacoesLog().size(), entradasAntes + 1);
        EXPECT_EQ(situacoesLog().value(entradasAntes), s(u"Executada"));
    }
    EXPECT_EQ(conta(s(u"SELECT count(*) FROM korim_mat.integracao_log_ecotrace WHERE mensagem_retorno LIKE "
                      u"'%' || chr(65533) || '%'")),
              2);
    EXPECT_TRUE(dialogos.pedidos().isEmpty()) << dialogos.textosMostrados().join(u'|').toStdString();
}

#include "module/consulta.h"
#include "module/global_library.h"
#include "station/consultas_identificacao.h"
#include "station/lote_sql.h"
#include "station/sql_estacao.h"
#include "tests/station/cenario_abate.h"
#include "tests/station/impressao_qt.h"

#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

using namespace korim;

namespace {

// Many documents and registrations, so that only an index makes a read cheap.
class IndicesDasLeituras : public ::testing::Test {
protected:
    static constexpr int kDocumentos = 100000;

    static void SetUpTestSuite() {
        banco = new teste::BancoTeste;
        teste::criaCenarioAbate(*banco);
        banco->admin(
            QStringLiteral(
                "INSERT INTO korim_pec.dia (id_dia, numero_dia, id_gta, id_item_recebimento_gado) "
                "SELECT 100000 + i, '1053' || lpad(i::text, 11, '0'), CASE WHEN i % 1000 = 0 THEN 1 END, "
                "NULL "
                "FROM generate_series(1, %1) i;"
                "INSERT INTO korim_pec.registro_abate (id_registro_abate, data_abate, codigo_empresa, "
                "id_lote_abate, "
                "sequencia_abate, id_dia, numero_brinco, cracha, tag_rfid) "
                "SELECT i, CURRENT_DATE - (i / 1000), 1, 1, i % 1000 + 1, 100000 + i, '1053' || "
                "lpad(i::text, 11, '0'), "
                "lpad(i::text, 6, '0'), '982' || lpad(i::text, 12, '0') FROM generate_series(1, %1 / 2) i;"
                "ANALYZE korim_pec.dia; ANALYZE korim_pec.registro_abate;")
                .arg(kDocumentos));
    }
    static void TearDownTestSuite() {
        delete banco;
        banco = nullptr;
    }
    void SetUp() override { db = banco->conectar(); }

    static teste::BancoTeste* banco;
    std::unique_ptr<TGlobal_Library> db;

    // The plan of a statement as the driver runs it: prepared with positional parameters.
    QString plano(const QString& sql, const QStringList& valores, bool generico = false) {
        QString positional = sql;
        QStringList nomes;
        static const QRegularExpression marcador(QStringLiteral(":([A-Za-z_][A-Za-z0-9_]*)"));
        QString saida;
        qsizetype ultimo = 0;
        for (auto it = marcador.globalMatch(positional); it.hasNext();) {
            const auto m = it.next();
            if (!nomes.contains(m.captured(1)))
                nomes << m.captured(1);
            saida += positional.mid(ultimo, m.capturedStart() - ultimo) + u'$' +
                     QString::number(nomes.indexOf(m.captured(1)) + 1);
            ultimo = m.capturedEnd();
        }
        saida += positional.mid(ultimo);
        EXPECT_EQ(nomes.size(), valores.size()) << nomes.join(u',').toStdString();

        Consulta q(db->DBXConnection());
        q.executar(QStringLiteral("DEALLOCATE ALL"));
        q.executar(QStringLiteral("SET plan_cache_mode = ") +
                   (generico ? QStringLiteral("force_generic_plan") : QStringLiteral("force_custom_plan")));
        q.executar(QStringLiteral("PREPARE leitura AS ") + saida);
        q.executar(QStringLiteral("EXPLAIN EXECUTE leitura(") + valores.join(QStringLiteral(", ")) + u')');
        QStringList linhas;
        while (q.proximo())
            linhas << q.valor(0).toString();
        return linhas.join(u'\n');
    }
};

teste::BancoTeste* IndicesDasLeituras::banco = nullptr;

} // namespace

TEST_F(IndicesDasLeituras, CadaLeituraUsaUmIndice) {
    const Dialeto& d = db->dialeto();
    // The ear tag's last digits: the reversed-number index, for the custom plans the server makes.
    const QString fim = QStringLiteral("SELECT D.ID_DIA FROM KORIM_PEC.DIA D WHERE ") +
                        sqlEstacao::terminaCom(d, QStringLiteral("D.NUMERO_DIA"), QStringLiteral(":DIA"));
    const QString p1 = plano(fim, {QStringLiteral("'00000123456'")});
    EXPECT_TRUE(p1.contains(QStringLiteral("dia_numero_invertido"))) << p1.toStdString();
    EXPECT_FALSE(p1.contains(QStringLiteral("Seq Scan"))) << p1.toStdString();

    // The ear-tag lookup of the lot, custom and generic plans alike, never reads the whole table.
    for (const bool generico : {false, true}) {
        const QString p = plano(ConsultasIdentificacao::sqlVerificaDia(d),
                                {QStringLiteral("'00000123456'"), QStringLiteral("1")}, generico);
        EXPECT_FALSE(p.contains(QStringLiteral("Seq Scan on dia"))) << p.toStdString();
    }

    // The six-digit code: characters 8-13 of 14 and 10-15 of 16 characters, and 10-15 of the date's
    // documents.
    const QString p2 = plano(ConsultasIdentificacao::sql14Digitos(d), {QStringLiteral("'123456'")});
    EXPECT_TRUE(p2.contains(QStringLiteral("dia_numero_8_13"))) << p2.toStdString();
    EXPECT_TRUE(p2.contains(QStringLiteral("dia_numero_10_15"))) << p2.toStdString();
    EXPECT_FALSE(p2.contains(QStringLiteral("Seq Scan on dia"))) << p2.toStdString();
    const QString p3 =
        plano(ConsultasIdentificacao::sqlSISBOV(d),
              {QStringLiteral("CURRENT_DATE"), QStringLiteral("1"), QStringLiteral("'123456'")});
    EXPECT_FALSE(p3.contains(QStringLiteral("Seq Scan on dia"))) << p3.toStdString();

    // Registrations by date and document, by lot and ear tag, by date and badge, by lot and RFID tag.
    struct Caso {
        QString sql;
        QStringList valores;
    };
    const Caso casos[] = {
        // :DATA_ABATE, :TIPO, :ID_DIA, :LOTE, :NUMERO_BRINCO
        {ConsultasIdentificacao::sqlRegistroAbate(d),
         {QStringLiteral("CURRENT_DATE"), QStringLiteral("'DIA'"), QStringLiteral("100123"),
          QStringLiteral("1"), QStringLiteral("NULL")}},
        {ConsultasIdentificacao::sqlRegistroAbate(d),
         {QStringLiteral("CURRENT_DATE"), QStringLiteral("'BRINCO'"), QStringLiteral("NULL"),
          QStringLiteral("1"), QStringLiteral("'105300000000123'")}},
        {ConsultasIdentificacao::sqlVerificaCracha(d),
         {QStringLiteral("CURRENT_DATE"), QStringLiteral("'000123'")}},
        {ConsultasIdentificacao::sqlVerificaIdentificadorRFIDLote(d),
         {QStringLiteral("1"), QStringLiteral("'982000000000123'")}},
        // The board of generated sequences after a confirm: its top rows and the digest of the rest of
        // the day (:data_abate, :codigo_empresa, :apos / :ate).
        {sql::sequenciaGerada(d),
         {QStringLiteral("CURRENT_DATE"), QStringLiteral("1"), QStringLiteral("980")}},
        {sql::resumoSequenciasGeradas(d),
         {QStringLiteral("CURRENT_DATE"), QStringLiteral("1"), QStringLiteral("980")}},
    };
    for (const Caso& c : casos) {
        const QString p = plano(c.sql, c.valores);
        EXPECT_FALSE(p.contains(QStringLiteral("Seq Scan on registro_abate"))) << p.toStdString();
        EXPECT_TRUE(p.contains(QStringLiteral("registro_abate_"))) << p.toStdString();
    }
}

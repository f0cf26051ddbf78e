/*
 * Prepares what the panel tests read: a small set of lots, the rows added to it test by test, and
 * a restricted login to read them with. All SQL goes through BancoTeste::admin, while LoginLeitura
 * hands its own role to the code under test as configuration text. The role lives from constructor
 * to destructor, both of which use the referenced BancoTeste, so that object must outlive the
 * login. criaDiaPainel comes first, since registra points at its lots and anota at rows made by
 * registra.
 */
#include "tests/painel/cenario_painel.h"

#include <QRandomGenerator>
#include <QUuid>
#include <gtest/gtest.h>

namespace korim::teste {

namespace {
// The text goes between quotes as it is, so callers pass texts without a single quote. EX becomes
// 'EX', and an empty text becomes NULL without quotes.
QString textoOuNulo(const QString& t) {
    return t.isEmpty() ? QStringLiteral("NULL") : u'\'' + t + u'\'';
}
} // namespace

// The name is "painel_" plus 16 hexadecimal digits, 23 characters, within PostgreSQL's 63 and
// valid without quoting. The password in base 36 has only digits and lower-case letters, so it
// needs no escaping in the SQL or in the configuration line.
LoginLeitura::LoginLeitura(const BancoTeste& banco, bool escrita)
    : banco_(banco), nome_(QStringLiteral("painel_") + QUuid::createUuid().toString(QUuid::Id128).left(16)),
      senha_(QString::number(QRandomGenerator::system()->generate64(), 36)) {
    banco_.admin(
        QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2' IN ROLE korim_leitura").arg(nome_, senha_));
    // Granted to the role itself and not through korim_leitura, so other logins of that group do
    // not gain it.
    if (escrita)
        banco_.admin(QStringLiteral("GRANT INSERT ON korim_pec.registro_abate TO %1").arg(nome_));
}

LoginLeitura::~LoginLeitura() {
    // Left behind, the role would outlive the test run in the cluster.
    try {
        // PostgreSQL refuses to drop a role that still holds privileges, so the REVOKE goes first;
        // it does no harm when nothing was granted. A failure is reported and not thrown, because
        // an exception leaving a destructor ends the program.
        banco_.admin(
            QStringLiteral("REVOKE ALL ON korim_pec.registro_abate FROM %1; DROP ROLE %1").arg(nome_));
    } catch (const std::exception& e) {
        ADD_FAILURE() << "role " << nome_.toStdString() << " not dropped: " << e.what();
    }
}

QString LoginLeitura::textoConfiguracao() const {
    const Cluster& c = Cluster::atual();
    // The last three values go in one arg() call, so a % inside one of them is not taken for the
    // next placeholder.
    return QStringLiteral("SERVER NAME=%1:%2/%3\nUSER NAME=%4\nPASSWORD=%5\nDRIVER NAME=PostgreSQL\n")
        .arg(c.socket)
        .arg(c.porta)
        .arg(banco_.nome(), nome_, senha_);
}

ConfiguracaoConexao LoginLeitura::configuracao() const {
    return ConfiguracaoConexao::interpretar(textoConfiguracao());
}

// Parents are inserted before the rows that refer to them. Lot 11 goes in before lot 10, so
// insertion order differs from schedule order.
void criaDiaPainel(const BancoTeste& banco) {
    banco.admin(QString::fromUtf16(
        u"INSERT INTO korim_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, data_abate) VALUES "
        u"  (1, 1, CURRENT_DATE), (2, 1, CURRENT_DATE), (3, 1, CURRENT_DATE - 1);"
        u"INSERT INTO korim_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado, codigo_empresa) "
        u"  VALUES (1, 1, 1), (2, 2, 1), (3, 3, 1);"
        u"INSERT INTO korim_pec.item_recebimento_gado (id_item_recebimento_gado, id_recebimento_gado, "
        u"  quantidade) VALUES (1, 1, 8), (2, 2, 7), (3, 3, 4);"
        u"INSERT INTO korim_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, numero_lote, data, "
        u"sequencia) "
        u"  VALUES (11, 1, 502, CURRENT_DATE, 2), (10, 1, 501, CURRENT_DATE, 1), (12, 1, 503, CURRENT_DATE, "
        u"NULL), "
        u"  (20, 3, 601, CURRENT_DATE - 1, 1);"
        u"INSERT INTO korim_pec.lote_abate_curral (id_lote_abate_curral, id_lote_abate, "
        u"  id_item_recebimento_gado, curral, quantidade) VALUES "
        u"  (1, 10, 1, 'C01', 3), (2, 10, 2, 'C02', 7), (3, 11, 1, 'C03', 5), (4, 20, 3, 'C04', 4);"
        u"INSERT INTO korim_pec.motivo_desclassificacao (id_motivo_desclassificacao, sigla, descricao, "
        u"ativo) "
        u"  VALUES (1, 'IDADE', 'Idade fora da faixa', 1), (2, 'SEXO', 'Sexo divergente', 1);"));
}

// A sequence of 0 means "use the id": id 4 without a sequence gets 4. The two dates go in unquoted
// because they are SQL expressions.
void registra(const BancoTeste& banco, const RegistroTeste& r) {
    banco.admin(
        QStringLiteral("INSERT INTO korim_pec.registro_abate (id_registro_abate, data_abate, codigo_empresa, "
                       "id_lote_abate, sequencia_abate, resultado_classificacao, estacao_trabalho, "
                       "data_registro, numero_brinco, cracha) VALUES (%1, %2, 1, %3, %4, %5, %6, %7, %8, %9)")
            .arg(r.id)
            .arg(r.dataAbate)
            .arg(r.lote)
            .arg(r.sequencia ? r.sequencia : r.id)
            .arg(textoOuNulo(r.classificacao), textoOuNulo(r.estacao), r.dataRegistro, textoOuNulo(r.brinco),
                 textoOuNulo(r.cracha)));
}

// The id comes from the database sequence, so one registration can be given several anomalies,
// even with the same reason.
void anota(const BancoTeste& banco, int registro, const QString& motivo, const QString& ponto) {
    banco.admin(QStringLiteral("INSERT INTO korim_pec.historico_anomalia (id_historico_anomalia, "
                               "id_registro_abate, motivo_desclassificacao, ponto_controle) VALUES "
                               "(nextval('korim_pec.sq_historico_anomalia'), %1, '%2', '%3')")
                    .arg(registro)
                    .arg(motivo, ponto));
}

void registraLog(const BancoTeste& banco, const QString& situacao, const QString& quando) {
    banco.admin(QStringLiteral("INSERT INTO korim_mat.integracao_log_ecotrace (data_hora, situacao, usuario) "
                               "VALUES (%1, '%2', 'teste')")
                    .arg(quando, situacao));
}

} // namespace korim::teste

/*
 * Seeds a test database by sending raw INSERT statements through BancoTeste. The settings rows are
 * written separately from the day's data, which forms a chain from purchase order through
 * reception and received item to lot and pen. The functions share nothing but the rows themselves,
 * tied together by the fixed ids in the SQL, so a registration has to name a lot id that
 * criaDiaLotes wrote.
 */
#include "tests/station/dia_lotes.h"

namespace korim::teste {

void criaParametros(const BancoTeste& banco, const QString& atribuicoes) {
    banco.admin(QStringLiteral("INSERT INTO korim_pec.parametros (codigo_empresa) VALUES (1)"));
    // An UPDATE with an empty SET list is a syntax error, so no text means no UPDATE. The text
    // enters the SQL unchanged, so string values in it must bring their own quotes.
    if (!atribuicoes.isEmpty())
        banco.admin(
            QStringLiteral("UPDATE korim_pec.parametros SET %1 WHERE codigo_empresa = 1").arg(atribuicoes));
}

void criaConfiguracao(const BancoTeste& banco, const QString& tipoSequencia, int buscarSeq,
                      const QString& codigoPais) {
    // Only a null tipoSequencia becomes SQL NULL; an empty, non-null one is written as ''.
    // codigoPais is pasted without quotes, which is how its default text ends up as a real NULL.
    banco.admin(QStringLiteral(
                    "INSERT INTO korim.config_korim (id, tipo_sequencia_abate, buscar_seq_rastreabilidade, "
                    "codigo_pais_empresa) VALUES (1, %1, %2, %3)")
                    .arg(tipoSequencia.isNull() ? QStringLiteral("NULL") : u'\'' + tipoSequencia + u'\'')
                    .arg(buscarSeq)
                    .arg(codigoPais));
}

void criaDiaLotes(const BancoTeste& banco, bool empresa2) {
    // Parents go in before the rows that carry their ids. The two pens split the one received
    // item: 10 + 5 = 15 heads. Lot 11 has no destination.
    banco.admin(
        QStringLiteral("INSERT INTO korim_pec.destino_abate (id_destino_abate, sigla, descricao) VALUES (1, "
                       "'UE', 'União Europeia');"
                       "INSERT INTO korim_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, "
                       "data_abate) VALUES (1, 1, CURRENT_DATE);"
                       "INSERT INTO korim_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado, "
                       "codigo_empresa) VALUES (1, 1, 1);"
                       "INSERT INTO korim_pec.item_recebimento_gado (id_item_recebimento_gado, "
                       "id_recebimento_gado, quantidade) VALUES (1, 1, 15);"
                       "INSERT INTO korim_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, numero_lote, "
                       "data, sequencia, id_destino_abate)"
                       "  VALUES (10, 1, 501, CURRENT_DATE, 1, 1), (11, 1, 502, CURRENT_DATE, 2, NULL);"
                       "INSERT INTO korim_pec.lote_abate_curral (id_lote_abate_curral, id_lote_abate, "
                       "id_item_recebimento_gado, curral, quantidade)"
                       "  VALUES (1, 10, 1, 'C01', 10), (2, 11, 1, 'C02', 5);"));
    // Company 2 uses ids of its own, so both sets fit in the same tables. Its parameter row may
    // exist already, hence ON CONFLICT.
    if (empresa2)
        banco.admin(QStringLiteral(
            "INSERT INTO korim_pec.parametros (codigo_empresa) VALUES (2) ON CONFLICT DO NOTHING;"
            "INSERT INTO korim_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, data_abate) "
            "VALUES (2, 2, CURRENT_DATE);"
            "INSERT INTO korim_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado, "
            "codigo_empresa) VALUES (2, 2, 2);"
            "INSERT INTO korim_pec.item_recebimento_gado (id_item_recebimento_gado, id_recebimento_gado, "
            "quantidade) VALUES (2, 2, 8);"
            "INSERT INTO korim_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, numero_lote, data, "
            "sequencia)"
            "  VALUES (20, 2, 901, CURRENT_DATE, 1);"
            "INSERT INTO korim_pec.lote_abate_curral (id_lote_abate_curral, id_lote_abate, "
            "id_item_recebimento_gado, curral, quantidade)"
            "  VALUES (3, 20, 2, 'C09', 8);"));
}

void registraNoLote(const BancoTeste& banco, int idLote, int sequencia, int empresa) {
    // arg() replaces every occurrence of the lowest marker, so %3 fills both sequence and tag: lot
    // 10 at sequence 7 gives (..., 1, 10, 7, 'B7').
    banco.admin(
        QStringLiteral("INSERT INTO korim_pec.registro_abate (id_registro_abate, data_abate, codigo_empresa, "
                       "id_lote_abate, sequencia_abate, numero_brinco) VALUES "
                       "(nextval('korim_pec.sq_registro_abate'), CURRENT_DATE, %1, %2, %3, 'B%3')")
            .arg(empresa)
            .arg(idLote)
            .arg(sequencia));
}

} // namespace korim::teste

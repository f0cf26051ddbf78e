/*
 * Pins the SQL text the station sends and then tries the numbering lock and the badge rule on a
 * live database. The text tests call static builders with an Oracle or a PostgreSQL dialect and
 * compare strings, so they need no server. Oracle texts are mostly compared whole, while
 * PostgreSQL ones are checked by their differing pieces or by equality with Oracle. Refused
 * inserts are told apart by the index named in the driver's message, first with sample messages
 * and at the end with a real refusal. The database tests use two routes: db for the station's own
 * connection and banco for administrative statements that observe it from outside.
 */
#include "module/consulta.h"
#include "module/dialeto.h"
#include "module/global_library.h"
#include "station/consultas_elegibilidade.h"
#include "station/consultas_identificacao.h"
#include "station/registro_abate_banco.h"
#include "station/sql_estacao.h"
#include "tests/station/cenario_abate.h"
#include "tests/support/banco_teste.h"

#include "tests/station/impressao_qt.h"

#include <gtest/gtest.h>

using namespace korim;

namespace {
const DialetoOracle oracle;
const DialetoPostgres postgres;
} // namespace

TEST(TextosOracle, InsercaoDoRegistroEHistorico) {
    // The comparison covers every space and line break, so even a layout change in the builder
    // fails here. The binds are named after their columns, and a renamed bind would also have to
    // change where values are bound.
    EXPECT_EQ(
        RegistroAbateBanco::sqlInsereRegistro(oracle),
        QStringLiteral(
            "BEGIN\n"
            "INSERT /*PRG #8445*/ INTO KORIM_PEC.REGISTRO_ABATE\n"
            "  (ID_REGISTRO_ABATE, DATA_ABATE, MANUAL, CODIGO_EMPRESA, NUMERO_BRINCO, CRACHA,\n"
            "   ID_LOTE_ABATE, SEQUENCIA_ABATE, ID_DIA, SEXO, ID_IDADE, IDADE_MESES, ID_RACA,\n"
            "   RESULTADO_CLASSIFICACAO, ID_LINHA_ABATE, ID_ESPECIE, ID_RECEBIMENTO_GADO, TAG_RFID,\n"
            "   ID_TIPIFICACAO, ID_QUALIDADE)\n"
            "VALUES\n"
            "  (:ID_REGISTRO_ABATE, :DATA_ABATE, :MANUAL, :CODIGO_EMPRESA, :NUMERO_BRINCO, :CRACHA,\n"
            "   :ID_LOTE_ABATE, :SEQUENCIA_ABATE, :ID_DIA, :SEXO, :ID_IDADE, :IDADE_MESES, :ID_RACA,\n"
            "   :RESULTADO_CLASSIFICACAO, :ID_LINHA_ABATE, :ID_ESPECIE, :ID_RECEBIMENTO_GADO, :TAG_RFID,\n"
            "   :ID_TIPIFICACAO, :ID_QUALIDADE);\n"
            "END;"));
    // In PostgreSQL a bare BEGIN opens a transaction instead of a PL/SQL block, so this dialect
    // must yield the plain INSERT without the wrapper.
    const QString pg = RegistroAbateBanco::sqlInsereRegistro(postgres);
    EXPECT_TRUE(pg.startsWith(QStringLiteral("INSERT /*PRG #8445*/ INTO KORIM_PEC.REGISTRO_ABATE")));
    EXPECT_FALSE(pg.contains(QStringLiteral("BEGIN")));

    // The block inserts only when no equal row exists, so running it twice leaves one history row.
    // NVL with 'CAL' must stand in both the count and the insert: with a null PONTO_CONTROLE, a
    // bare comparison would match nothing, V_QTDE would stay 0 and each run would add another
    // 'CAL' row.
    EXPECT_EQ(
        RegistroAbateBanco::sqlAuxiliarUpd(oracle),
        QStringLiteral(
            "DECLARE\n"
            "  V_QTDE NUMBER;\n"
            "BEGIN\n"
            "  SELECT COUNT(*)\n"
            "    INTO V_QTDE\n"
            "    FROM KORIM_PEC.HISTORICO_ANOMALIA\n"
            "   WHERE ID_REGISTRO_ABATE = :ID_REGISTRO_ABATE\n"
            "     AND MOTIVO_DESCLASSIFICACAO = :MOTIVO_DESCLASSIFICACAO\n"
            "     AND PONTO_CONTROLE = NVL(:PONTO_CONTROLE, 'CAL');\n"
            "  IF V_QTDE = 0 THEN\n"
            "    INSERT INTO KORIM_PEC.HISTORICO_ANOMALIA\n"
            "      (ID_HISTORICO_ANOMALIA, ID_REGISTRO_ABATE, RESULTADO_CLASSIFICACAO, "
            "MOTIVO_DESCLASSIFICACAO, PONTO_CONTROLE)\n"
            "    VALUES\n"
            "      (KORIM_PEC.SQ_HISTORICO_ANOMALIA.NEXTVAL, :ID_REGISTRO_ABATE, :RESULTADO_CLASSIFICACAO,\n"
            "       :MOTIVO_DESCLASSIFICACAO, NVL(:PONTO_CONTROLE, 'CAL'));\n"
            "  END IF;\n"
            "END;"));
    EXPECT_TRUE(RegistroAbateBanco::sqlAuxiliarUpd(postgres).contains(
        QStringLiteral("nextval('korim_pec.sq_historico_anomalia')")));
}

TEST(TextosOracle, VerificacoesDoConfirma) {
    // The pad width is the larger of 3 and the number's own length: 7 becomes 007 and 1234 stays
    // 1234. A fixed width of 3 would not do, because LPAD also cuts longer text and would turn
    // 1234 into 123.
    EXPECT_EQ(
        RegistroAbateBanco::sqlDocumentoRegistrado(oracle),
        QStringLiteral(
            "SELECT R.ID_REGISTRO_ABATE,\n"
            "       LPAD(TO_CHAR(R.SEQUENCIA_ABATE),GREATEST(3,LENGTH(TO_CHAR(R.SEQUENCIA_ABATE))),'0') "
            "SEQUENCIA_ABATE\n"
            "  FROM KORIM_PEC.REGISTRO_ABATE R\n"
            " WHERE R.DATA_ABATE = :DATA_ABATE\n"
            "   AND R.ID_DIA = :ID_DIA"));
    EXPECT_EQ(RegistroAbateBanco::sqlIdadeCadastrada(oracle),
              QStringLiteral("SELECT 1 FROM KORIM_PEC.IDADE WHERE CODIGO_IDADE = :id_dade"));
    EXPECT_EQ(RegistroAbateBanco::sqlClassificacaoPesagem(oracle),
              QStringLiteral("SELECT 1 FROM KORIM_PEC.CLASSIFICACAO_PESAGEM\n"
                             " WHERE CODIGO_EMPRESA = :codigo_empresa\n"
                             "   AND ID_ESPECIE_GADO = :id_especie_gado"));
    EXPECT_EQ(
        RegistroAbateBanco::sqlSexoGenero(oracle),
        QStringLiteral(
            "SELECT SEXO sexo_genero FROM KORIM_PEC.ESPECIE_GADO WHERE ID_ESPECIE_GADO = :id_especie_gado"));
    EXPECT_EQ(
        RegistroAbateBanco::sqlTestaMetodo(),
        QStringLiteral("select id_integracao_api from korim_mat.integracao_api where nome = 'ECOTRACE'"));
}

TEST(TextosOracle, Elegibilidade) {
    // A null ATIVO counts as active through NVL. The inner joins mean that an unknown reason, an
    // unknown destination or a destination of another type gives no row at all, which differs from
    // a row whose DESCLASSIFICA is 0 or null.
    EXPECT_EQ(ConsultasElegibilidade::sqlMotivoDesclassifica(oracle),
              QStringLiteral(
                  "SELECT dm.DESCLASSIFICA\n"
                  "  FROM KORIM_PEC.DESTINO_ABATE_MOTIVO dm\n"
                  " INNER JOIN KORIM_PEC.DESTINO_ABATE d ON d.ID_DESTINO_ABATE = dm.ID_DESTINO_ABATE\n"
                  " INNER JOIN KORIM_PEC.MOTIVO_DESCLASSIFICACAO m ON m.SIGLA = dm.MOTIVO_DESCLASSIFICACAO\n"
                  " WHERE dm.MOTIVO_DESCLASSIFICACAO = :sigla_motivo\n"
                  "   AND d.SIGLA = :sigla_destino\n"
                  "   AND d.TIPO_DESTINO = 'P'\n"
                  "   AND NVL(m.ATIVO,1) = 1"));
    EXPECT_EQ(
        ConsultasElegibilidade::sqlSiglaRastreabilidade(oracle),
        QStringLiteral("SELECT V.SIGLA,\n"
                       "       V.IDENTIFICACAO_SIGLA\n"
                       "  FROM KORIM_PEC.V_SIGLA_IDENT_RASTREABILIDADE V\n"
                       " INNER JOIN KORIM_PEC.LOTE_ABATE L ON L.ID_DESTINO_ABATE = V.ID_DESTINO_PROCEDENCIA\n"
                       " WHERE L.ID_LOTE_ABATE = :ID_LOTE_ABATE"));
    // With no GROUP BY the query returns one row even for a lot without registrations. SUM over no
    // rows is null, so the outer NVL is what turns that into 0. An animal whose SEXO is neither M
    // nor F enters neither count.
    EXPECT_EQ(ConsultasElegibilidade::sqlFaixaAnimaisAbatidos(oracle),
              QStringLiteral("SELECT NVL(SUM(CASE WHEN R.SEXO = 'M' THEN 1 ELSE 0 END), 0) QTD_MACHO,\n"
                             "       NVL(SUM(CASE WHEN R.SEXO = 'F' THEN 1 ELSE 0 END), 0) QTD_FEMEA\n"
                             "  FROM KORIM_PEC.REGISTRO_ABATE R\n"
                             " WHERE R.ID_LOTE_ABATE = :ID_LOTE_ABATE"));
    // Written once: both servers run the same text.
    EXPECT_EQ(ConsultasElegibilidade::sqlGta(oracle), ConsultasElegibilidade::sqlGta(postgres));
    // Equality alone would also pass if both builders returned an empty text, so a column name is
    // looked for too.
    EXPECT_TRUE(ConsultasElegibilidade::sqlGta(oracle).contains(QStringLiteral("QUANTIDADE_DIA")));
}

TEST(TextosOracle, IdentificacaoSoDifereNosPedacosDeServidor) {
    const QString o = ConsultasIdentificacao::sqlVerificaDia(oracle);
    // The typed text is matched literally against the end of the number, so its own wildcards are
    // escaped. The backslash has to be replaced first: 1_2 becomes 1\_2, but with the backslash
    // last it would become 1\\_2, where the underscore is a wildcard again. The second branch
    // compares characters 10 to 15, for example 308365 in 0105540033083655.
    EXPECT_TRUE(o.contains(
        QStringLiteral(" WHERE (D.NUMERO_DIA LIKE '%' || REPLACE(REPLACE(REPLACE(:DIA, '\\', '\\\\'), "
                       "'%', '\\%'), '_', '\\_') ESCAPE '\\' OR SUBSTR(D.NUMERO_DIA, 10, 6) = :DIA)\n")))
        << o.toStdString();
    // A stored age in months wins; only when it is null is the age worked out from the birth date,
    // with TRUNC dropping the unfinished month.
    EXPECT_TRUE(o.contains(
        QStringLiteral("NVL(D.IDADE_MESES, TRUNC(MONTHS_BETWEEN(SYSDATE, D.DATA_NASCIMENTO))) IDADE_MESES")));
    const QString p = ConsultasIdentificacao::sqlVerificaDia(postgres);
    // PostgreSQL gets the same "ends with" test as a prefix match on reversed text: a number
    // ending in 655 starts with 556 once reversed, so the pattern has no leading %. The reversal
    // comes before the escaping, since reversing an escaped text would put each backslash after
    // its character.
    EXPECT_TRUE(p.contains(
        QStringLiteral("(REVERSE(D.NUMERO_DIA) LIKE REPLACE(REPLACE(REPLACE(REVERSE(:DIA), '\\', '\\\\'), "
                       "'%', '\\%'), '_', '\\_') || '%' ESCAPE '\\' OR SUBSTR(D.NUMERO_DIA, 10, 6) = :DIA)")))
        << p.toStdString();
    // Swapping the two server-specific fragments for their Oracle forms must give the Oracle text
    // exactly. A change made for one server outside those fragments therefore fails here. The
    // column and bind arguments must be those the query itself uses, or replace finds nothing and
    // the texts stay different.
    QString pSemPedacos = p;
    pSemPedacos.replace(
        sqlEstacao::terminaCom(postgres, QStringLiteral("D.NUMERO_DIA"), QStringLiteral(":DIA")),
        sqlEstacao::terminaCom(oracle, QStringLiteral("D.NUMERO_DIA"), QStringLiteral(":DIA")));
    pSemPedacos.replace(sqlEstacao::mesesCompletosAteHoje(postgres, QStringLiteral("D.DATA_NASCIMENTO")),
                        sqlEstacao::mesesCompletosAteHoje(oracle, QStringLiteral("D.DATA_NASCIMENTO")));
    EXPECT_EQ(pSemPedacos, o);

    // Both length branches pick the six characters before the last one: 8 to 13 of 14, or 10 to 15
    // of 16. The window count puts on each row how many rows share its slaughter date, without
    // merging them. NULLS LAST is needed because both servers put nulls first in a descending
    // sort, and ID_DIA settles ties so the order is repeatable.
    EXPECT_EQ(
        ConsultasIdentificacao::sql14Digitos(oracle),
        QStringLiteral(
            "SELECT D.NUMERO_DIA,\n"
            "       O.DATA_ABATE,\n"
            "       COUNT(*) OVER (PARTITION BY O.DATA_ABATE) QTDE_DATA\n"
            "  FROM KORIM_PEC.DIA D\n"
            " INNER JOIN KORIM_PEC.GTA G ON G.ID_GTA = D.ID_GTA\n"
            " INNER JOIN KORIM_PEC.RECEBIMENTO_GADO RG ON RG.ID_RECEBIMENTO_GADO = G.ID_RECEBIMENTO_GADO\n"
            " INNER JOIN KORIM_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = RG.ID_ORDEM_COMPRA_GADO\n"
            " WHERE ((LENGTH(D.NUMERO_DIA) = 14 AND SUBSTR(D.NUMERO_DIA, 8, 6) = :SISBOV)\n"
            "     OR (LENGTH(D.NUMERO_DIA) = 16 AND SUBSTR(D.NUMERO_DIA, 10, 6) = :SISBOV))\n"
            "   AND NOT EXISTS (SELECT 1 FROM KORIM_PEC.REGISTRO_ABATE R WHERE R.ID_DIA = D.ID_DIA)\n"
            " ORDER BY O.DATA_ABATE DESC NULLS LAST, D.ID_DIA"));
    // The badge value travels in the bind named BRINCO, and the search spans the whole date. The
    // RFID search that follows is limited to one lot.
    EXPECT_EQ(ConsultasIdentificacao::sqlVerificaCracha(oracle),
              QStringLiteral("SELECT R.ID_REGISTRO_ABATE\n"
                             "  FROM KORIM_PEC.REGISTRO_ABATE R\n"
                             " WHERE R.DATA_ABATE = :DATA\n"
                             "   AND R.CRACHA = :BRINCO"));
    EXPECT_EQ(ConsultasIdentificacao::sqlVerificaIdentificadorRFIDLote(oracle),
              QStringLiteral("SELECT R.ID_REGISTRO_ABATE\n"
                             "  FROM KORIM_PEC.REGISTRO_ABATE R\n"
                             " WHERE R.ID_LOTE_ABATE = :LOTE\n"
                             "   AND R.TAG_RFID = :TAG_RFID"));
    // These builders have no server-specific part. A query that gains one no longer belongs in
    // this list and needs a check per dialect.
    for (auto sql : {&ConsultasIdentificacao::sql14Digitos, &ConsultasIdentificacao::sqlSISBOV,
                     &ConsultasIdentificacao::sqlSISBOVLote, &ConsultasIdentificacao::sqlIdade,
                     &ConsultasIdentificacao::sqlRegistroAbate, &ConsultasIdentificacao::sqlDesclassificacao,
                     &ConsultasIdentificacao::sqlVerificaDiaCurral})
        EXPECT_EQ(sql(oracle), sql(postgres));
    // OVER () repeats the joined descriptions on each row instead of collapsing the rows, and
    // SUBSTR limits them to 100 characters. PostgreSQL has no built-in WM_CONCAT, yet it is sent
    // this same text, so its database has to supply a function of that name.
    EXPECT_TRUE(ConsultasIdentificacao::sqlDesclassificacao(oracle).contains(
        QStringLiteral("SUBSTR(WM_CONCAT(A.DESCRICAO) OVER (), 1, 100) DESCRICAO")));
}

TEST(TextosOracle, TravaDaNumeracao) {
    // The date and scope are hashed to a lock id from 1 to 1073741823, the top of the range
    // DBMS_LOCK leaves to users. Two keys with the same hash merely wait for each other. The final
    // TRUE releases the lock at commit or rollback. Result 0 means granted and 4 means this
    // session already holds it; anything else, such as a deadlock, raises an error so that
    // numbering does not go on without the lock.
    EXPECT_EQ(oracle.travaNumeracao(),
              QStringLiteral("DECLARE\n"
                             "  V_RESULTADO INTEGER;\n"
                             "BEGIN\n"
                             "  V_RESULTADO := DBMS_LOCK.REQUEST(\n"
                             "    DBMS_UTILITY.GET_HASH_VALUE('KORIM_PEC.SEQUENCIA_ABATE/' || :CHAVE_DATA || "
                             "'/' || :ESCOPO, 1, 1073741823),\n"
                             "    DBMS_LOCK.X_MODE, DBMS_LOCK.MAXWAIT, TRUE);\n"
                             "  IF V_RESULTADO NOT IN (0, 4) THEN\n"
                             "    RAISE_APPLICATION_ERROR(-20001, 'DBMS_LOCK.REQUEST: ' || V_RESULTADO);\n"
                             "  END IF;\n"
                             "END;"));
}

// The driver's text of a refused insert names the index on both servers.
TEST(ViolacaoUnica, IndiceNomeadoNoTextoDoServidor) {
    // The cases show what the match may rely on: only the index name, since the wording changes
    // with the server's language and Oracle writes the name in capitals. The primary key and
    // foreign key messages also begin their names with registro_abate_, so that prefix alone must
    // not count.
    const struct {
        const char* texto;
        ViolacaoUnica violacao;
    } casos[] = {
        {"ERROR:  duplicate key value violates unique constraint \"registro_abate_sequencia\"\n"
         "DETAIL:  Key (data_abate, empresa_sequencia, sequencia_abate)=(2026-12-15, 0, 1) already exists.",
         ViolacaoUnica::sequencia},
        {"ERRO:  duplicar valor da chave viola a restrição de unicidade \"registro_abate_dia_data\"",
         ViolacaoUnica::documento},
        {"ERROR:  duplicate key value violates unique constraint \"registro_abate_cracha\"",
         ViolacaoUnica::cracha},
        {"ORA-00001: unique constraint (KORIM_PEC.REGISTRO_ABATE_SEQUENCIA) violated",
         ViolacaoUnica::sequencia},
        {"ORA-00001: unique constraint (KORIM_PEC.REGISTRO_ABATE_DIA_DATA) violated",
         ViolacaoUnica::documento},
        {"ERROR:  duplicate key value violates unique constraint \"registro_abate_pkey\"",
         ViolacaoUnica::nenhuma},
        {"ERROR:  insert or update on table \"registro_abate\" violates foreign key constraint "
         "\"registro_abate_id_lote_abate_fkey\"",
         ViolacaoUnica::nenhuma},
    };
    for (const auto& c : casos)
        EXPECT_EQ(RegistroAbateBanco::violacaoUnica(QString::fromUtf8(c.texto)), c.violacao) << c.texto;
}

namespace {

// PostgreSQL grants an advisory lock again to the session that already holds it. The refusals
// expected below therefore depend on banco querying through a different session from db.
class NumeracaoNoBanco : public teste::TesteComBanco {
protected:
    // Advisory locks of the numbering scope held by any session.
    int travas(const QDate& data, int escopo) const {
        // In pg_locks an objsubid of 2 marks the two-integer key form, with the first key in
        // classid and the second in objid. The granted condition leaves out sessions still
        // waiting.
        return banco
            .adminValor(
                QStringLiteral("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND objsubid = 2 "
                               "AND classid = %1 AND objid = %2 AND granted")
                    .arg(RegistroAbateBanco::chaveData(data))
                    .arg(escopo))
            .toInt();
    }
    // The try form answers at once, so a held lock gives false instead of hanging the test. A lock
    // it does win belongs to its own transaction and must be gone before the next pass of the loop
    // asks for the same scope.
    bool outraSessaoObtem(const QDate& data, int escopo) const {
        return banco
            .adminValor(QStringLiteral("SELECT pg_try_advisory_xact_lock(%1, %2)")
                            .arg(RegistroAbateBanco::chaveData(data))
                            .arg(escopo))
            .toBool();
    }
};

} // namespace

// The numbering scope stays locked from the confirm's lock to the end of its transaction, for that
// date and scope only.
TEST_F(NumeracaoNoBanco, EscopoPresoAteOFimDaTransacao) {
    const QDate data(2026, 12, 15);
    RegistroAbateBanco registro(db->DBXConnection(), db->dialeto());
    for (const bool confirma : {true, false}) {
        SCOPED_TRACE(confirma);
        // The transaction has to be open before the lock is taken, because the end of the
        // transaction is what frees it. The loop covers both endings, commit and rollback.
        Transacao t(db->DBXConnection());
        registro.travaNumeracao(data, 3);
        EXPECT_EQ(travas(data, 3), 1);
        EXPECT_FALSE(outraSessaoObtem(data, 3));
        EXPECT_TRUE(outraSessaoObtem(data, 0)) << "another scope of the date";
        EXPECT_TRUE(outraSessaoObtem(data.addDays(1), 3)) << "the scope on another date";
        if (confirma)
            t.confirmar();
        else
            t.desfazer();
        EXPECT_EQ(travas(data, 3), 0);
        EXPECT_TRUE(outraSessaoObtem(data, 3));
    }
}

// A badge is used once per date and numbering scope; the same badge on another date is another.
TEST_F(NumeracaoNoBanco, CrachaUmaVezPorData) {
    // The scenario goes in first because the rows below name lot 1; without it, the foreign key on
    // the lot would refuse them before the badge rule is reached.
    teste::criaCenarioAbate(banco);
    // The date and badge are pasted in as SQL expressions, which lets callers pass CURRENT_DATE -
    // 1 or NULL. A literal badge must therefore bring its own quotes.
    const auto insere = [this](int id, const QString& data, int sequencia, const QString& cracha) {
        banco.admin(
            QStringLiteral(
                "INSERT INTO korim_pec.registro_abate (id_registro_abate, data_abate, codigo_empresa, "
                "id_lote_abate, sequencia_abate, cracha) VALUES (%1, %2, 1, 1, %3, %4)")
                .arg(id)
                .arg(data)
                .arg(sequencia)
                .arg(cracha));
    };
    insere(1, QStringLiteral("CURRENT_DATE"), 1, QStringLiteral("'000123'"));
    insere(2, QStringLiteral("CURRENT_DATE - 1"), 1, QStringLiteral("'000123'"));
    // Two rows without a badge on the same date must both be accepted, since nulls do not clash in
    // a unique index.
    insere(3, QStringLiteral("CURRENT_DATE"), 2, QStringLiteral("NULL"));
    insere(4, QStringLiteral("CURRENT_DATE"), 3, QStringLiteral("NULL"));
    try {
        // The id and the sequence are both new here, so the repeated badge is the only thing left
        // to refuse. The message is then classified by the same function as the sample texts,
        // which ties the expected index name to the real schema.
        insere(5, QStringLiteral("CURRENT_DATE"), 4, QStringLiteral("'000123'"));
        ADD_FAILURE() << "the same badge twice on the date";
    } catch (const std::exception& e) {
        EXPECT_EQ(RegistroAbateBanco::violacaoUnica(QString::fromUtf8(e.what())), ViolacaoUnica::cracha)
            << e.what();
    }
}

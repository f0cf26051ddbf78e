/*
 * Fills the test database with a fixed slaughter day and adds single registrations to it. The base
 * data goes in first, because a registration names a lot and company that it creates. Dates come
 * from the database server's clock, so the day is current whenever the tests run. Ids are written
 * out as constants, which lets tests refer to rows directly; changing one here changes what those
 * tests find.
 */
#include "tests/station/cenario_abate.h"

namespace korim::teste {

// Rows go in after the rows they refer to: reasons before destinations, orders before receptions
// and lots, transit documents before animal documents. Keep that order when adding data. Some rows
// exist to catch a wrong match. Reason "CONTUSAO" is listed with 1 for destination 2 but with 0
// for destination 1, so matching "UE" by its text alone could pick the wrong setting. The age
// brackets join without gaps, so 20 months falls in bracket 2 (13 to 24). The three extra days in
// the birth date of document 1002 put it just past 30 complete months.
void criaCenarioAbate(const BancoTeste& banco) {
    banco.admin(QStringLiteral(R"SQL(
INSERT INTO korim_ven.entidade (id_entidade, nome, cpf_cnpj, rg_inscricao) VALUES
  (1, 'João Pecuarista', '12345678901', 'MG-1'), (2, 'Maria Assessora', '98765432100', NULL);
INSERT INTO korim_fro.equipamento (codigo_equipamento, descricao, carimbo_recepcao) VALUES ('CAM1', 'Caminhão 1', 'CARIMBO-01');
INSERT INTO korim_pec.propriedade_rural (id_propriedade_rural, descricao, municipio, uf, id_entidade) VALUES
  (1, 'Fazenda Boa Vista', 'Uberaba', 'MG', 1);
INSERT INTO korim_pec.linha_abate VALUES (1, 'Linha padrão', 1), (2, 'Linha zebuínos', 0);
INSERT INTO korim_pec.raca VALUES (1, 1, 'NELORE', 2), (2, 2, 'ANGUS', NULL);
INSERT INTO korim_pec.idade VALUES
  (1, '1', 'Até 12 meses', 0, 12), (2, '2', '13 a 24 meses', 13, 24), (3, '3', '25 a 36 meses', 25, 36),
  (4, '4', '37 a 48 meses', 37, 48), (5, '5', 'Maior de 48 meses', 49, 999);
INSERT INTO korim_pec.genero VALUES (1, 'BOVINO');
INSERT INTO korim_pec.especie_gado VALUES (1, 'BOI', 'M', 1, 1), (2, 'VACA', 'F', 1, 1), (3, 'SEM SEXO', '', 1, 1);
INSERT INTO korim_pec.motivo_desclassificacao (id_motivo_desclassificacao, sigla, descricao, ativo, visib_calha) VALUES
  (1, 'B#D.I.A.', 'DIA não localizado', 1, 0), (2, 'S#D.I.A.', 'Sexo divergente do DIA', 1, 0),
  (3, 'I#D.I.A.', 'Idade divergente do DIA', 1, 0), (4, 'R#D.I.A.', 'Raça divergente do DIA', 1, 0),
  (5, 'S#RECEB', 'Sexo excede o recebido', NULL, 0), (6, 'CRONO30', 'Cronologia acima de 30 meses', 1, 0),
  (7, 'VACINA', 'Vacinação vencida', 1, 1), (8, 'SB', 'Animal sem brinco', 1, 0),
  (9, 'INATIVO', 'Motivo inativo', 0, 1), (10, 'CONTUSAO', 'Contusão', 1, 1);
INSERT INTO korim_pec.destino_abate (id_destino_abate, sigla, descricao, tipo_destino, exigencia_cronologia,
                                     mes_minino_cronologia, mes_maximo_cronologia, motivo_desclass_cronologia) VALUES
  (3, 'LISTA', 'Lista Trace', 'P', 0, NULL, NULL, NULL),
  (1, 'UE', 'União Europeia', 'P', 1, 0, 30, 'CRONO30'),
  (2, 'UE', 'União Europeia (outro tipo)', 'X', 0, NULL, NULL, NULL);
UPDATE korim_pec.destino_abate SET id_destino_rebaixamento = 3 WHERE id_destino_abate = 1;
INSERT INTO korim_pec.destino_abate_motivo VALUES
  (1, 1, 'B#D.I.A.', 1), (2, 1, 'S#D.I.A.', 1), (3, 1, 'I#D.I.A.', 1), (4, 1, 'R#D.I.A.', 0),
  (5, 1, 'S#RECEB', 1), (6, 1, 'CRONO30', 1), (7, 1, 'VACINA', 1), (8, 1, 'SB', 1), (9, 1, 'INATIVO', 1),
  (10, 2, 'CONTUSAO', 1), (11, 1, 'CONTUSAO', 0);
INSERT INTO korim_pec.sigla_ident_rastreabilidade VALUES (1, 1, 'SB', 'SB'), (2, 1, 'NR', 'NR'), (3, 1, 'SB-EX', 'SB-EX'),
  (4, 3, 'SB', 'SEM-BRINCO');
INSERT INTO korim_pec.parametros (codigo_empresa, cadastrar_gta_lote_abate) VALUES (1, 0), (2, 0);

INSERT INTO korim_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, data_abate, id_entidade,
                                         id_entidade_acessor, id_propriedade_rural, imprimir_etiqueta_couro) VALUES
  (1, 1, CURRENT_DATE, 1, 2, 1, 1), (2, 2, CURRENT_DATE, 1, NULL, 1, 0);
INSERT INTO korim_pec.item_ordem_compra_gado VALUES (1, 1, 1, 10), (2, 1, 2, 10), (3, 2, 1, 5);
INSERT INTO korim_pec.recebimento_gado VALUES (1, 1, 1, LOCALTIMESTAMP(0), 'CAM1'), (2, 2, 2, LOCALTIMESTAMP(0), NULL);
INSERT INTO korim_pec.item_recebimento_gado VALUES (1, 1, 1, 10), (2, 1, 2, 10), (3, 2, 1, 5);
INSERT INTO korim_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, numero_lote, data, sequencia, rastreado, id_destino_abate) VALUES
  (1, 1, 101, CURRENT_DATE, 1, 1, 1), (2, 2, 201, CURRENT_DATE, 1, 1, 3);
INSERT INTO korim_pec.lote_abate_curral VALUES (1, 1, 1, 'C01', 10), (2, 1, 2, 'C02', 10), (3, 2, 3, 'C07', 5);
INSERT INTO korim_pec.gta (id_gta, numero_gta, id_recebimento_gado, faixa2_m, faixa2_f, desclassificado) VALUES
  (1, '123456', 1, 10, 10, 0), (2, '654321', 2, 5, 0, 0);
INSERT INTO korim_pec.dia (id_dia, numero_dia, id_gta, id_item_recebimento_gado, sexo, idade_meses, data_nascimento, id_raca) VALUES
  (1001, '105350012345678', 1, 1, 'M', 20, NULL, 1),
  (1002, '0105350087654321', 1, 2, 'F', NULL, CURRENT_DATE - INTERVAL '30 months' - INTERVAL '3 days', 2),
  (1003, '10535004321001', 1, 1, 'M', 40, NULL, 1),
  (2001, '105350099999999', 2, 3, 'M', 18, NULL, 1);
)SQL"));
}

// The id also gives the slaughter sequence: id 901 is written with sequence 1, and ids must stay
// above 900 for a positive one. The extra columns and values are pasted into the SQL as they are,
// so both lists need the same length and order, and text values must bring their own quotes, as in
// "sexo" with "'M'".
void registraHoje(const BancoTeste& banco, int id, int lote, int empresa, const QString& colunas,
                  const QString& valores) {
    // The company is filled in before the lot, the reverse of the parameter order, because the
    // column list has it first. The optional lists go in last through one two-string arg call,
    // which replaces both markers in a single pass, so a percent sign followed by a digit inside a
    // value is not taken for a marker. The leading comma is added only to a list that has content,
    // which keeps the statement valid when both are left out.
    banco.admin(
        QStringLiteral("INSERT INTO korim_pec.registro_abate (id_registro_abate, data_abate, codigo_empresa, "
                       "id_lote_abate, sequencia_abate%4) VALUES (%1, CURRENT_DATE, %2, %3, %1 - 900%5)")
            .arg(id)
            .arg(empresa)
            .arg(lote)
            .arg(colunas.isEmpty() ? QString() : QStringLiteral(", ") + colunas,
                 valores.isEmpty() ? QString() : QStringLiteral(", ") + valores));
}

} // namespace korim::teste

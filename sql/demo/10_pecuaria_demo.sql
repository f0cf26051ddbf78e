-- A slaughter day for company 1 on CURRENT_DATE: four lots in schedule order, their pens, transit
-- documents and 50 identification documents, plus ten untagged animals of a domestic-market lot.
-- The first five animals of lot 1 are already registered.

INSERT INTO korim.config_korim (id, buscar_seq_rastreabilidade, tipo_sequencia_abate, codigo_pais_empresa)
VALUES (1, 0, 'E', 1058)
ON CONFLICT (id) DO UPDATE SET buscar_seq_rastreabilidade = EXCLUDED.buscar_seq_rastreabilidade,
  tipo_sequencia_abate = EXCLUDED.tipo_sequencia_abate, codigo_pais_empresa = EXCLUDED.codigo_pais_empresa;

-- --- master data ----------------------------------------------------------------------------------

INSERT INTO korim_ven.entidade (id_entidade, nome, cpf_cnpj, rg_inscricao) VALUES
  (1, 'José Carlos de Andrade', '31544172806', '001.234.567/0089'),
  (2, 'Agropecuária Santa Luzia Ltda', '07321456000190', '062.118.442/0011'),
  (3, 'Maria Helena Furtado', '08411523640', '002.771.903/0012'),
  (4, 'Antônio Ribeiro Neto', '52210987315', NULL),
  (5, 'Paulo Sérgio Mendes (assessor)', '66120334878', NULL);

INSERT INTO korim_fro.equipamento (codigo_equipamento, descricao, carimbo_recepcao) VALUES
  ('TRK-0412', 'Boiadeiro 0412 - Volvo FH', 'REC-0412'),
  ('TRK-0577', 'Boiadeiro 0577 - Scania R450', 'REC-0577'),
  ('TRK-0903', 'Boiadeiro 0903 - Mercedes Actros', 'REC-0903');

INSERT INTO korim_pec.propriedade_rural (id_propriedade_rural, descricao, municipio, uf, cnpj_propriedade, inscricao_produtor, id_entidade) VALUES
  (1, 'Fazenda Boa Esperança', 'Uberaba', 'MG', NULL, '001.234.567/0089', 1),
  (2, 'Fazenda Santa Luzia', 'Campo Grande', 'MS', '07321456000270', '283.114.552', 2),
  (3, 'Sítio Três Irmãos', 'Araguari', 'MG', NULL, '002.771.903/0012', 3),
  (4, 'Fazenda Ribeirão Claro', 'Rio Verde', 'GO', '11222333000181', NULL, 4);

INSERT INTO korim_pec.linha_abate (id_linha_abate, descricao, padrao) VALUES
  (1, 'LINHA 1 - PADRÃO', 1), (2, 'LINHA 2 - ZEBUÍNOS', 0), (3, 'LINHA 3 - TAURINOS', 0);

INSERT INTO korim_pec.raca (id_raca, codigo_raca, descricao, id_linha_abate) VALUES
  (1, 1, 'NELORE', 2), (2, 2, 'ANGUS', 3), (3, 3, 'BRANGUS', 3), (4, 4, 'CRUZAMENTO INDUSTRIAL', NULL),
  (5, 5, 'TABAPUÃ', 2), (6, 6, 'SENEPOL', NULL);

INSERT INTO korim_pec.idade (id_idade, codigo_idade, descricao, meses_inicio, meses_fim) VALUES
  (1, '1', 'Até 12 meses', 0, 12), (2, '2', '13 a 24 meses', 13, 24), (3, '3', '25 a 36 meses', 25, 36),
  (4, '4', '37 a 48 meses', 37, 48), (5, '5', 'Maior de 48 meses', 49, 999);

INSERT INTO korim_pec.genero (id_genero, descricao) VALUES
  (1, 'BOI'), (2, 'NOVILHO'), (3, 'TOURO'), (4, 'VACA'), (5, 'NOVILHA');
INSERT INTO korim_pec.especie_gado (id_especie_gado, descricao, sexo, ativo, id_genero) VALUES
  (1, 'BOI', 'M', 1, 1), (2, 'NOVILHO', 'M', 1, 2), (3, 'TOURO', 'M', 1, 3), (4, 'VACA', 'F', 1, 4), (5, 'NOVILHA', 'F', 1, 5);
-- Young genera up to 36 months, adult ones from 25; the bull admits every bracket.
INSERT INTO korim_pec.genero_idade (id_genero, id_idade) VALUES
  (2, 1), (2, 2), (2, 3), (5, 1), (5, 2), (5, 3), (1, 3), (1, 4), (1, 5), (4, 3), (4, 4), (4, 5);

INSERT INTO korim_pec.tipificacao_carcaca (id_tipificacao_carcaca, descricao, ativo) VALUES
  (1, 'C - MACHO CASTRADO', 1), (2, 'M - MACHO INTEIRO', 1), (3, 'F - FÊMEA', 1), (4, 'I - MACHO INTEIRO JOVEM', 0);
INSERT INTO korim_pec.qualidade_carcaca (id_qualidade_carcaca, descricao) VALUES
  (1, '1 - GORDURA AUSENTE'), (2, '2 - GORDURA ESCASSA'), (3, '3 - GORDURA MEDIANA'), (4, '4 - GORDURA UNIFORME'),
  (5, '5 - GORDURA EXCESSIVA');

INSERT INTO korim_pec.motivo_desclassificacao (id_motivo_desclassificacao, sigla, descricao, ativo, visib_calha) VALUES
  (1, 'B#D.I.A.', 'D.I.A. NÃO LOCALIZADO', 1, 0),
  (2, 'S#D.I.A.', 'SEXO DIVERGENTE DO D.I.A.', 1, 0),
  (3, 'I#D.I.A.', 'IDADE DIVERGENTE DO D.I.A.', 1, 0),
  (4, 'R#D.I.A.', 'RAÇA DIVERGENTE DO D.I.A.', 1, 0),
  (5, 'S#RECEB', 'SEXO EXCEDE O RECEBIDO NO LOTE', 1, 0),
  (6, 'CRONO30', 'CRONOLOGIA ACIMA DE 30 MESES', 1, 0),
  (7, 'VACINA', 'VACINAÇÃO AFTOSA VENCIDA', 1, 0),
  (8, 'GTA-IRREG', 'GTA COM IRREGULARIDADE DOCUMENTAL', 1, 0),
  (9, 'SB', 'ANIMAL SEM BRINCO', 1, 0),
  (10, 'ABSCESSO', 'ABSCESSO VACINAL', 1, 1),
  (11, 'CONTUSAO', 'CONTUSÃO EXTENSA', 1, 1),
  (12, 'TUBERC', 'LESÃO SUGESTIVA DE TUBERCULOSE', 1, 1),
  (13, 'CISTICERC', 'CISTICERCOSE', 1, 1),
  (14, 'HEMATOMA', 'HEMATOMA DE TRANSPORTE', 1, 1),
  (15, 'BRUCELOSE', 'SUSPEITA DE BRUCELOSE (DESATIVADO)', 0, 1);

INSERT INTO korim_pec.destino_abate (id_destino_abate, sigla, descricao, tipo_destino, utiliza_cronologia,
  forma_classificacao_cronologia, exigencia_cronologia, mes_minino_cronologia, mes_maximo_cronologia, motivo_desclass_cronologia) VALUES
  (1, 'UE', 'UNIÃO EUROPEIA', 'P', 1, 'FAIXA', 1, 0, 30, 'CRONO30'),
  (2, 'CHN', 'CHINA', 'P', 1, 'FAIXA', 1, 0, 30, 'CRONO30'),
  (3, 'LT', 'LISTA TRACES', 'P', 0, NULL, 0, NULL, NULL, NULL),
  (4, 'MI', 'MERCADO INTERNO', 'P', 0, NULL, 0, NULL, NULL, NULL);
UPDATE korim_pec.destino_abate SET id_destino_rebaixamento = 3 WHERE id_destino_abate IN (1, 2);
UPDATE korim_pec.destino_abate SET id_destino_rebaixamento = 4 WHERE id_destino_abate = 3;

INSERT INTO korim_pec.destino_abate_motivo (id_destino_abate_motivo, id_destino_abate, motivo_desclassificacao, desclassifica)
SELECT row_number() OVER (ORDER BY d.id, m.sigla), d.id, m.sigla, m.desclassifica
  FROM (VALUES (1), (2)) d(id)
 CROSS JOIN (VALUES ('B#D.I.A.', 1), ('S#D.I.A.', 1), ('I#D.I.A.', 1), ('R#D.I.A.', 0), ('S#RECEB', 1), ('CRONO30', 1),
                    ('VACINA', 1), ('GTA-IRREG', 1), ('SB', 1), ('ABSCESSO', 0), ('CONTUSAO', 0), ('TUBERC', 1),
                    ('CISTICERC', 1), ('HEMATOMA', 0), ('BRUCELOSE', 1)) m(sigla, desclassifica);
INSERT INTO korim_pec.destino_abate_motivo (id_destino_abate_motivo, id_destino_abate, motivo_desclassificacao, desclassifica) VALUES
  (101, 3, 'B#D.I.A.', 1), (102, 3, 'VACINA', 1), (103, 3, 'TUBERC', 1), (104, 3, 'CISTICERC', 1), (105, 3, 'ABSCESSO', 0),
  (201, 4, 'TUBERC', 1), (202, 4, 'CISTICERC', 1);

INSERT INTO korim_pec.sigla_ident_rastreabilidade (id_sigla_ident_rastreabilidade, id_destino_abate, sigla, identificacao_sigla)
SELECT row_number() OVER (ORDER BY d.id, s.sigla), d.id, s.sigla, s.sigla
  FROM (VALUES (1), (2), (3), (4)) d(id) CROSS JOIN (VALUES ('NR'), ('SB'), ('SB-EX')) s(sigla);

-- Station parameters of company 1: badge read here, anomalies computed, genus, stamp, typification
-- and quality asked for, hide labels for lots that want them. Layouts 1 and 2 are the labels' demo.
INSERT INTO korim_pec.parametros (codigo_empresa, utiliza_seq_escala_abate, ponto_leitura_cracha_rastreab,
  metodo_identifica_animal_abate, id_layout_etq_identifica_abate, modo_desclassificacao_rastreab, motivo_desclassifica_canaleta,
  limpa_brinco_primeiro_ponto, obriga_raca_primeiro_ponto, informa_genero_primeiro_ponto, tolerancia_mes,
  utiliza_tolerancia_descl_idade, informar_veiculo_ponto1, exibir_quadro_ponto1, ponto_desclass_cronologia,
  nao_altera_classif_ponto_ant, imprimir_etiqueta_couro_p1, id_layout_etiqueta_couro, porta_impressao_ponto1_couro,
  cadastrar_gta_lote_abate, abate_genero_nao_negociado)
VALUES (1, 0, 1, 'C', 1, 2, 'ABSCESSO', 0, 1, 1, 2, 1, 1, 1, 'CAL', 1, 1, 2, NULL, 0, 0);

-- The weighing classification of each genus, when the integration schema is loaded.
DO $$
BEGIN
  IF to_regclass('korim_pec.classificacao_pesagem') IS NOT NULL THEN
    INSERT INTO korim_pec.classificacao_pesagem (codigo_empresa, id_especie_gado)
    SELECT 1, e.id_especie_gado FROM korim_pec.especie_gado e
     WHERE NOT EXISTS (SELECT 1 FROM korim_pec.classificacao_pesagem c
                        WHERE c.codigo_empresa = 1 AND c.id_especie_gado = e.id_especie_gado);
  END IF;
END $$;

-- --- purchase orders, receptions, pens and lots ---------------------------------------------------

INSERT INTO korim_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, data_compra, data_abate, id_entidade,
  id_entidade_acessor, id_propriedade_rural, imprimir_etiqueta_couro) VALUES
  (5512, 1, CURRENT_DATE - 9, CURRENT_DATE, 1, 5, 1, 1),
  (5513, 1, CURRENT_DATE - 8, CURRENT_DATE, 2, 5, 2, 0),
  (5514, 1, CURRENT_DATE - 6, CURRENT_DATE, 3, NULL, 3, 1),
  (5515, 1, CURRENT_DATE - 3, CURRENT_DATE, NULL, 5, 4, 0);

INSERT INTO korim_pec.item_ordem_compra_gado (id_item_ordem_compra_gado, id_ordem_compra_gado, id_especie_gado, quantidade) VALUES
  (1, 5512, 2, 12), (2, 5512, 5, 8), (3, 5513, 1, 15), (4, 5514, 4, 9), (5, 5514, 5, 6), (6, 5515, 1, 6), (7, 5515, 4, 4);

INSERT INTO korim_pec.nota_fiscal_produtor (id_nota_fiscal_produtor, id_ordem_compra_gado, numero_nota, serie) VALUES
  (1, 5512, '004518', '1'), (2, 5512, '004519', '1'), (3, 5513, '118230', '2'), (4, 5514, '000771', '1'), (5, 5515, '002210', '1');

INSERT INTO korim_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado, codigo_empresa, data_recebimento, equipamento_codigo) VALUES
  (801, 5512, 1, CURRENT_DATE - 1 + TIME '16:40', 'TRK-0412'),
  (802, 5513, 1, CURRENT_DATE - 1 + TIME '18:15', 'TRK-0577'),
  (803, 5513, 1, CURRENT_DATE - 1 + TIME '19:05', 'TRK-0903'),
  (804, 5514, 1, CURRENT_DATE - 1 + TIME '21:30', 'TRK-0412'),
  (805, 5515, 1, CURRENT_DATE + TIME '05:10', 'TRK-0577');

INSERT INTO korim_pec.item_recebimento_gado (id_item_recebimento_gado, id_recebimento_gado, id_especie_gado, quantidade) VALUES
  (8011, 801, 2, 12), (8012, 801, 5, 8), (8021, 802, 1, 8), (8031, 803, 1, 7), (8041, 804, 4, 9), (8042, 804, 5, 6),
  (8051, 805, 1, 6), (8052, 805, 4, 4);

INSERT INTO korim_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, numero_lote, data, sequencia, rastreado,
  id_destino_abate, id_entidade_pecuarista, id_propriedade_rural) VALUES
  (9101, 5512, 1, CURRENT_DATE, 1, 1, 1, 1, 1),
  (9102, 5513, 2, CURRENT_DATE, 2, 1, 2, NULL, NULL),
  (9103, 5514, 3, CURRENT_DATE, 3, 1, 3, 3, 3),
  (9104, 5515, 4, CURRENT_DATE, 4, 0, 4, NULL, NULL);

INSERT INTO korim_pec.lote_abate_curral (id_lote_abate_curral, id_lote_abate, id_item_recebimento_gado, curral, quantidade) VALUES
  (1, 9101, 8011, 'C-01', 12), (2, 9101, 8012, 'C-02', 8),
  (3, 9102, 8021, 'C-05', 8), (4, 9102, 8031, 'C-06', 7),
  (5, 9103, 8041, 'C-09', 9), (6, 9103, 8042, 'C-09', 6),
  (7, 9104, 8051, 'C-12', 6), (8, 9104, 8052, 'C-12', 4);

-- --- transit documents and identification documents ----------------------------------------------

INSERT INTO korim_pec.gta (id_gta, numero_gta, serie, uf, data_emissao, id_recebimento_gado, desclassificado,
  faixa1_m, faixa1_f, faixa2_m, faixa2_f, faixa3_m, faixa3_f, faixa4_m, faixa4_f, faixa5_m, faixa5_f) VALUES
  (70001, '418223', 'A', 'MG', CURRENT_DATE - 2, 801, 0, 0, 0, 8, 8, 4, 0, 0, 0, 0, 0),
  (70002, '992310', 'B', 'MS', CURRENT_DATE - 2, 802, 0, 0, 0, 3, 0, 5, 0, 0, 0, 0, 0),
  (70003, '992311', 'B', 'MS', CURRENT_DATE - 2, 803, 1, 0, 0, 2, 0, 5, 0, 0, 0, 0, 0),
  (70004, '420017', 'A', 'MG', CURRENT_DATE - 1, 804, 0, 0, 0, 0, 6, 0, 4, 0, 5, 0, 0),
  (70005, '511870', 'C', 'GO', CURRENT_DATE - 1, 805, 0, 0, 0, 0, 0, 2, 0, 4, 4, 0, 0);
-- The second truck of order 5513 came with overdue vaccination.
INSERT INTO korim_pec.historico_anomalia_gta (id_historico_anomalia_gta, id_gta, motivo_desclassificacao, resultado_classificacao) VALUES
  (1, 70003, 'VACINA', 'NE');

-- Lot 9101: 12 steers and 8 heifers from Minas Gerais, 15-digit numbers.
INSERT INTO korim_pec.dia (id_dia, numero_dia, id_gta, id_item_recebimento_gado, sexo, idade_meses, data_nascimento, id_raca)
SELECT 500000 + i,
       '10531' || lpad((4471200 + i * 37)::text, 9, '0') || ((i * 7) % 10)::text,
       70001,
       CASE WHEN i <= 12 THEN 8011 ELSE 8012 END,
       CASE WHEN i <= 12 THEN 'M' ELSE 'F' END,
       CASE WHEN i % 5 = 0 THEN NULL ELSE 18 + (i % 11) END,
       CASE WHEN i % 5 = 0 THEN CURRENT_DATE - ((20 + i) * INTERVAL '1 month') END,
       CASE WHEN i % 4 = 0 THEN 4 ELSE 1 END
  FROM generate_series(1, 20) i;

-- Lot 9102: 15 steers from Mato Grosso do Sul, 16-character numbers (leading zero).
INSERT INTO korim_pec.dia (id_dia, numero_dia, id_gta, id_item_recebimento_gado, sexo, idade_meses, id_raca)
SELECT 510000 + i,
       '010554' || lpad((3308100 + i * 53)::text, 9, '0') || ((i * 3) % 10)::text,
       CASE WHEN i <= 8 THEN 70002 ELSE 70003 END,
       CASE WHEN i <= 8 THEN 8021 ELSE 8031 END,
       'M', 20 + (i % 14), CASE WHEN i % 3 = 0 THEN 3 ELSE 1 END
  FROM generate_series(1, 15) i;

-- Lot 9103: 15 cows and heifers, 14-character numbers; one document with an irregularity.
INSERT INTO korim_pec.dia (id_dia, numero_dia, id_gta, id_item_recebimento_gado, sexo, idade_meses, id_raca, desclassificado)
SELECT 520000 + i,
       '1053' || lpad((991700 + i * 29)::text, 9, '0') || ((i * 9) % 10)::text,
       70004,
       CASE WHEN i <= 9 THEN 8041 ELSE 8042 END,
       'F', CASE WHEN i <= 9 THEN 38 + i ELSE 22 + i END, CASE WHEN i % 2 = 0 THEN 5 ELSE 1 END,
       CASE WHEN i = 7 THEN 1 ELSE 0 END
  FROM generate_series(1, 15) i;
INSERT INTO korim_pec.historico_anomalia_dia (id_historico_anomalia_dia, id_dia, motivo_desclassificacao, resultado_classificacao) VALUES
  (1, 520007, 'GTA-IRREG', 'NE');

-- Pen records of lot 9101: the inspector saw one heifer as a steer and one steer a bracket older.
INSERT INTO korim_pec.registro_curral (id_registro_curral, id_lote_abate, numero_dia, sexo, id_idade, codigo_idade, idade_meses, id_raca)
SELECT 600000 + d.id_dia - 500000, 9101, d.numero_dia,
       CASE WHEN d.id_dia = 500014 THEN 'M' ELSE d.sexo END,
       CASE WHEN d.id_dia = 500003 THEN 3 ELSE 2 END,
       CASE WHEN d.id_dia = 500003 THEN '3' ELSE '2' END,
       d.idade_meses, d.id_raca
  FROM korim_pec.dia d WHERE d.id_dia BETWEEN 500001 AND 500020;

-- --- what the line has already done today ---------------------------------------------------------

-- The first five animals of lot 9101, one of them with the age anomaly.
INSERT INTO korim_pec.registro_abate (id_registro_abate, data_abate, codigo_empresa, cracha, numero_brinco, id_dia,
  id_lote_abate, sequencia_abate, sexo, id_idade, idade_meses, id_raca, resultado_classificacao, manual, id_linha_abate,
  id_especie, id_recebimento_gado, tag_rfid, id_tipificacao, id_qualidade, data_registro, estacao_trabalho)
SELECT nextval('korim_pec.sq_registro_abate'), CURRENT_DATE, 1, lpad((3000 + d.id_dia - 500000)::text, 6, '0'),
       d.numero_dia, d.id_dia, 9101, d.id_dia - 500000, d.sexo, 2, COALESCE(d.idade_meses, 24), d.id_raca,
       CASE WHEN d.id_dia = 500003 THEN 'NE' ELSE 'EX' END, 0, CASE WHEN d.id_raca = 1 THEN 2 ELSE 1 END,
       2, 801, NULL, 1, 3, CURRENT_DATE + TIME '06:00' + (d.id_dia - 500000) * INTERVAL '2 minutes', 'ESTACAO-02'
  FROM korim_pec.dia d WHERE d.id_dia BETWEEN 500001 AND 500005 ORDER BY d.id_dia;
INSERT INTO korim_pec.historico_anomalia (id_historico_anomalia, id_registro_abate, resultado_classificacao,
  motivo_desclassificacao, ponto_controle)
SELECT nextval('korim_pec.sq_historico_anomalia'), r.id_registro_abate, 'NE', 'I#D.I.A.', 'CAL'
  FROM korim_pec.registro_abate r WHERE r.id_dia = 500003;

-- Production-size history for the slaughter line: :dias days before today of lots, their orders,
-- receptions, pens, transit and identification documents, pen records, registrations (with the
-- station that wrote each and its time), anomalies, and the reports to the outside service.
-- Every value follows from the row numbers, so the same sizes always give the same data.
-- Sizes (psql variables): registros, dias, cabecas_lote. Master data comes from sql/demo.
\set ON_ERROR_STOP on
SET client_min_messages = warning;

-- Generated rows live above these ids, clear of the demo day.
\set base 10000000

BEGIN;

CREATE TEMP TABLE g_lote ON COMMIT DROP AS
SELECT l,
       (CURRENT_DATE - :dias + ((l - 1) * :dias / n))::date AS data,
       :cabecas_lote AS cabecas,
       (l - 1) * :cabecas_lote AS antes,
       CASE WHEN l % 10 < 4 THEN 1 WHEN l % 10 < 6 THEN 2 WHEN l % 10 < 8 THEN 3 ELSE 4 END AS destino,
       1 + l % 4 AS entidade,
       1 + l % 4 AS propriedade
  FROM (SELECT ceil(:registros::numeric / :cabecas_lote)::int AS n) t, generate_series(1, t.n) l;
ALTER TABLE g_lote ADD PRIMARY KEY (l);
-- Schedule position within the day.
CREATE TEMP TABLE g_lote_dia ON COMMIT DROP AS
SELECT l, row_number() OVER (PARTITION BY data ORDER BY l) AS sequencia FROM g_lote;

INSERT INTO korim_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, data_compra, data_abate, id_entidade,
  id_entidade_acessor, id_propriedade_rural, imprimir_etiqueta_couro)
SELECT :base + l, 1, data - 7 - l % 5, data, entidade, CASE WHEN l % 3 = 0 THEN 5 END, propriedade, l % 2 FROM g_lote;
INSERT INTO korim_pec.item_ordem_compra_gado (id_item_ordem_compra_gado, id_ordem_compra_gado, id_especie_gado, quantidade)
SELECT :base + 2 * l + k, :base + l, CASE k WHEN 0 THEN 1 + l % 3 ELSE 4 + l % 2 END,
       CASE k WHEN 0 THEN cabecas * 6 / 10 ELSE cabecas - cabecas * 6 / 10 END
  FROM g_lote, generate_series(0, 1) k;
INSERT INTO korim_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado, codigo_empresa, data_recebimento, equipamento_codigo)
SELECT :base + l, :base + l, 1, data - 1 + TIME '16:00' + (l % 300) * INTERVAL '1 minute',
       (ARRAY['TRK-0412', 'TRK-0577', 'TRK-0903'])[1 + l % 3] FROM g_lote;
INSERT INTO korim_pec.item_recebimento_gado (id_item_recebimento_gado, id_recebimento_gado, id_especie_gado, quantidade)
SELECT :base + 2 * l + k, :base + l, CASE k WHEN 0 THEN 1 + l % 3 ELSE 4 + l % 2 END,
       CASE k WHEN 0 THEN cabecas * 6 / 10 ELSE cabecas - cabecas * 6 / 10 END
  FROM g_lote, generate_series(0, 1) k;
INSERT INTO korim_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, numero_lote, data, sequencia, rastreado,
  id_destino_abate, id_entidade_pecuarista, id_propriedade_rural)
SELECT :base + g.l, :base + g.l, d.sequencia, g.data, d.sequencia, CASE WHEN g.destino = 4 THEN 0 ELSE 1 END, g.destino,
       CASE WHEN g.l % 4 = 0 THEN g.entidade END, CASE WHEN g.l % 4 = 0 THEN g.propriedade END
  FROM g_lote g JOIN g_lote_dia d USING (l);
INSERT INTO korim_pec.lote_abate_curral (id_lote_abate_curral, id_lote_abate, id_item_recebimento_gado, curral, quantidade)
SELECT :base + 2 * l + k, :base + l, :base + 2 * l + k, 'C-' || lpad((1 + (2 * l + k) % 40)::text, 2, '0'),
       CASE k WHEN 0 THEN cabecas * 6 / 10 ELSE cabecas - cabecas * 6 / 10 END
  FROM g_lote, generate_series(0, 1) k;

INSERT INTO korim_pec.gta (id_gta, numero_gta, serie, uf, data_emissao, id_recebimento_gado, desclassificado,
  faixa2_m, faixa2_f, faixa3_m, faixa3_f)
SELECT :base + l, lpad((100000 + l * 7 % 900000)::text, 6, '0'), (ARRAY['A', 'B', 'C'])[1 + l % 3],
       (ARRAY['MG', 'MS', 'GO', 'MT'])[1 + l % 4], data - 2, :base + l, CASE WHEN l % 20 = 0 THEN 1 ELSE 0 END,
       cabecas * 6 / 10 / 2, (cabecas - cabecas * 6 / 10) / 2, cabecas * 6 / 10 - cabecas * 6 / 10 / 2,
       (cabecas - cabecas * 6 / 10) - (cabecas - cabecas * 6 / 10) / 2
  FROM g_lote;
INSERT INTO korim_pec.historico_anomalia_gta (id_historico_anomalia_gta, id_gta, motivo_desclassificacao, resultado_classificacao)
SELECT :base + l, :base + l, (ARRAY['VACINA', 'GTA-IRREG'])[1 + l % 2], 'NE' FROM g_lote WHERE l % 20 = 0;

-- Animal a of lot l is registration antes + a; the first 55% of each lot came with a document.
CREATE TEMP TABLE g_animal ON COMMIT DROP AS
SELECT g.l, a, (g.antes + a)::bigint AS i, g.data, g.cabecas,
       a <= g.cabecas * 6 / 10 AS macho,
       a <= (g.cabecas * 55 + 99) / 100 AS documentado,
       '105' || (ARRAY['31', '54', '52', '51'])[1 + g.l % 4] || lpad(((g.antes + a)::bigint * 7919 % 1000000000)::text, 9, '0')
         || ((g.antes + a) % 10)::text AS numero
  FROM g_lote g, generate_series(1, g.cabecas) a
 WHERE g.antes + a <= :registros;

INSERT INTO korim_pec.dia (id_dia, numero_dia, id_gta, id_item_recebimento_gado, sexo, idade_meses, data_nascimento,
  id_raca, desclassificado)
SELECT :base + i, numero, :base + l, :base + 2 * l + CASE WHEN macho THEN 0 ELSE 1 END, CASE WHEN macho THEN 'M' ELSE 'F' END,
       CASE WHEN i % 6 = 0 THEN NULL ELSE 14 + i % 30 END,
       CASE WHEN i % 6 = 0 THEN data - (14 + i % 30) * INTERVAL '1 month' END,
       1 + i % 6, CASE WHEN i % 97 = 0 THEN 1 ELSE 0 END
  FROM g_animal WHERE documentado;
INSERT INTO korim_pec.historico_anomalia_dia (id_historico_anomalia_dia, id_dia, motivo_desclassificacao, resultado_classificacao)
SELECT :base + i, :base + i, (ARRAY['S#D.I.A.', 'I#D.I.A.', 'R#D.I.A.', 'GTA-IRREG'])[1 + i % 4], 'NE'
  FROM g_animal WHERE documentado AND i % 25 = 0;

-- Half of the documented animals went through the pens.
INSERT INTO korim_pec.registro_curral (id_registro_curral, id_lote_abate, numero_dia, sexo, id_idade, codigo_idade,
  idade_meses, id_raca, data_registro)
SELECT :base + i, :base + l, numero, CASE WHEN macho THEN 'M' ELSE 'F' END, 2 + i % 2, (2 + i % 2)::text,
       14 + i % 30, 1 + i % 6, data - 1 + TIME '20:00'
  FROM g_animal WHERE documentado AND a % 2 = 1;

-- The day's line starts at 06:00: three stations take the animals in turn, one every 12 s (each
-- station every 36 s, give or take a few seconds), with a 15-minute stop after every 300 head.
INSERT INTO korim_pec.registro_abate (id_registro_abate, data_abate, codigo_empresa, cracha, numero_brinco, id_dia,
  id_lote_abate, sequencia_abate, sexo, id_idade, idade_meses, id_raca, resultado_classificacao, manual, id_linha_abate,
  id_especie, id_recebimento_gado, tag_rfid, id_tipificacao, id_qualidade, data_registro, estacao_trabalho)
SELECT :base + i, data, 1, lpad((i % 1000000)::text, 6, '0'),
       CASE WHEN documentado THEN numero WHEN i % 9 = 0 THEN NULL ELSE 'SB' END,
       CASE WHEN documentado THEN :base + i END,
       :base + l, n,
       CASE WHEN macho THEN 'M' ELSE 'F' END, 2 + i % 3, 14 + i % 30, 1 + i % 6,
       CASE WHEN i % 25 = 0 THEN 'NE' WHEN documentado THEN 'EX' ELSE 'NR' END, CASE WHEN documentado THEN 0 ELSE 1 END,
       1 + i % 3, CASE WHEN macho THEN 1 ELSE 4 END, :base + l,
       CASE WHEN i % 3 = 0 THEN '982' || lpad((i * 104729 % 1000000000000)::text, 12, '0') END,
       CASE WHEN macho THEN 1 ELSE 3 END, 1 + i % 5,
       data + TIME '06:00' + ((n - 1) * 12 + (n - 1) / 300 * 900 + i * 7919 % 11) * INTERVAL '1 second',
       'ABATE' || (1 + (n - 1) % 3)
  FROM (SELECT g.*, row_number() OVER (PARTITION BY data ORDER BY i) AS n FROM g_animal g) g ORDER BY i;
INSERT INTO korim_pec.historico_anomalia (id_historico_anomalia, id_registro_abate, resultado_classificacao,
  motivo_desclassificacao, ponto_controle)
SELECT :base + i, :base + i, 'NE', (ARRAY['S#D.I.A.', 'I#D.I.A.', 'CRONO30', 'CONTUSAO'])[1 + i / 25 % 4], 'CAL'
  FROM g_animal WHERE i % 25 = 0;

-- Every registration of a traced lot was reported to the service as the station reports it (one
-- log entry a report). The service went down now and then: 40 animals in a row of every 2,000
-- failed first (the confirm rolled back, the entry stays) and went through when confirmed again.
INSERT INTO korim_mat.integracao_log_ecotrace (id_integracao_recurso, data_hora, identificador, chave, situacao,
  json_envio, json_retorno, mensagem_retorno, usuario, registrado)
SELECT recurso, hora, identificador, recurso, situacao, envio,
       CASE WHEN falhou THEN '{"msg":"' || mensagem || '","success":false}'
            ELSE '{"success":true,"msg":"' || mensagem || '"}' END,
       mensagem, 'korim_app', hora
  FROM (SELECT COALESCE((SELECT min(id_integracao_recurso) FROM korim_mat.integracao_recurso
                          WHERE nome_recurso = 'EnviaCorrelacionamentoAbate'), 0) AS recurso,
               r.data_registro + CASE WHEN f.falhou THEN INTERVAL '-20 seconds' ELSE INTERVAL '1 second' END AS hora,
               'Lote ' || l.numero_lote || ' - Sequêncial ' || r.sequencia_abate AS identificador,
               CASE WHEN f.falhou THEN 'Falha na Execução' ELSE 'Executada' END AS situacao,
               '{"lote":' || l.numero_lote || ',"sequencial":' || r.sequencia_abate || ',"brinco":"'
                 || COALESCE(r.numero_brinco, '') || '","sexo":"' || r.sexo || '"}' AS envio,
               f.falhou,
               CASE WHEN f.falhou THEN 'Serviço indisponível (HTTP 503)' ELSE 'Correlacionamento registrado' END
                 AS mensagem
          FROM korim_pec.registro_abate r
          JOIN korim_pec.lote_abate l ON l.id_lote_abate = r.id_lote_abate
          CROSS JOIN LATERAL (VALUES (false), (true)) f(falhou)
         WHERE r.id_registro_abate > :base AND l.rastreado = 1
           AND (NOT f.falhou OR (r.id_registro_abate - :base)::bigint / 40 % 50 = 0)) x
 ORDER BY hora, situacao;

SELECT setval('korim_pec.sq_registro_abate', GREATEST(:base + :registros, (SELECT max(id_registro_abate) FROM korim_pec.registro_abate))::bigint);
SELECT setval('korim_pec.sq_historico_anomalia', GREATEST(:base + :registros, (SELECT max(id_historico_anomalia) FROM korim_pec.historico_anomalia))::bigint);
COMMIT;

ANALYZE;

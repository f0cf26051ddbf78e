-- Livestock schema read and written by the traceability station: purchase orders, receptions, pens,
-- slaughter lots, transit and identification documents, destinations and their disqualifying
-- reasons, the station parameters, the slaughter registrations and their anomaly history.
-- Oracle DATE columns that hold a day only (slaughter dates) are "date"; the others timestamp(0).

CREATE SCHEMA IF NOT EXISTS korim_pec;
CREATE SCHEMA IF NOT EXISTS korim_ven;
CREATE SCHEMA IF NOT EXISTS korim_fro;

-- --- entities outside the livestock schema --------------------------------------------------------

-- People and companies: farmers, suppliers, purchase advisors.
CREATE TABLE korim_ven.entidade (
  id_entidade        numeric(10)  PRIMARY KEY,
  nome               varchar(200) NOT NULL,
  cpf_cnpj           varchar(20),
  rg_inscricao       varchar(30)
);

-- Fleet equipment; the reception trucks carry the stamp shown at the station.
CREATE TABLE korim_fro.equipamento (
  codigo_equipamento varchar(20)  PRIMARY KEY,
  descricao          varchar(100),
  carimbo_recepcao   varchar(30)
);

-- --- master data ----------------------------------------------------------------------------------

CREATE TABLE korim_pec.propriedade_rural (
  id_propriedade_rural numeric(10)  PRIMARY KEY,
  descricao            varchar(200) NOT NULL,
  municipio            varchar(100),
  uf                   varchar(2),
  cnpj_propriedade     varchar(20),
  inscricao_produtor   varchar(30),
  id_entidade          numeric(10)  REFERENCES korim_ven.entidade
);

CREATE TABLE korim_pec.linha_abate (
  id_linha_abate numeric(10)  PRIMARY KEY,
  descricao      varchar(100) NOT NULL,
  padrao         numeric(1)   NOT NULL DEFAULT 0 CHECK (padrao IN (0, 1))
);
-- One default line at most: a breed without a line of its own gets it.
CREATE UNIQUE INDEX linha_abate_um_padrao ON korim_pec.linha_abate (padrao) WHERE padrao = 1;

CREATE TABLE korim_pec.raca (
  id_raca        numeric(10)  PRIMARY KEY,
  codigo_raca    numeric(5)   NOT NULL UNIQUE,
  descricao      varchar(100) NOT NULL,
  id_linha_abate numeric(10)  REFERENCES korim_pec.linha_abate
);

CREATE TABLE korim_pec.idade (
  id_idade     numeric(10)  PRIMARY KEY,
  codigo_idade varchar(5)   NOT NULL UNIQUE,
  descricao    varchar(100) NOT NULL,
  meses_inicio numeric(3)   NOT NULL,
  meses_fim    numeric(3)   NOT NULL,
  CHECK (meses_inicio <= meses_fim)
);
CREATE INDEX idade_faixa ON korim_pec.idade (meses_inicio, meses_fim);

CREATE TABLE korim_pec.genero (
  id_genero numeric(10)  PRIMARY KEY,
  descricao varchar(100) NOT NULL
);

-- The age brackets a genus admits; a genus without rows admits every bracket.
CREATE TABLE korim_pec.genero_idade (
  id_genero numeric(10) NOT NULL REFERENCES korim_pec.genero ON DELETE CASCADE,
  id_idade  numeric(10) NOT NULL REFERENCES korim_pec.idade ON DELETE CASCADE,
  PRIMARY KEY (id_genero, id_idade)
);
CREATE INDEX genero_idade_idade ON korim_pec.genero_idade (id_idade);

-- Cattle species (the station's "genus" list): a genus with a sex.
CREATE TABLE korim_pec.especie_gado (
  id_especie_gado numeric(10)  PRIMARY KEY,
  descricao       varchar(100) NOT NULL,
  sexo            varchar(1),
  ativo           numeric(1)   NOT NULL DEFAULT 1,
  id_genero       numeric(10)  REFERENCES korim_pec.genero
);
CREATE INDEX especie_gado_genero ON korim_pec.especie_gado (id_genero);

CREATE TABLE korim_pec.tipificacao_carcaca (
  id_tipificacao_carcaca numeric(10)  PRIMARY KEY,
  descricao              varchar(100) NOT NULL,
  ativo                  numeric(1)   NOT NULL DEFAULT 1
);

CREATE TABLE korim_pec.qualidade_carcaca (
  id_qualidade_carcaca numeric(10)  PRIMARY KEY,
  descricao            varchar(100) NOT NULL
);

CREATE TABLE korim_pec.motivo_desclassificacao (
  id_motivo_desclassificacao numeric(10)  PRIMARY KEY,
  sigla                      varchar(20)  NOT NULL UNIQUE,
  descricao                  varchar(200) NOT NULL,
  ativo                      numeric(1),
  visib_calha                numeric(1)   NOT NULL DEFAULT 0
);

-- Destinations (markets). A lot whose animals carry disqualifying anomalies for its destination is
-- downgraded to id_destino_rebaixamento.
CREATE TABLE korim_pec.destino_abate (
  id_destino_abate               numeric(10)  PRIMARY KEY,
  sigla                          varchar(20)  NOT NULL,
  descricao                      varchar(100) NOT NULL,
  tipo_destino                   varchar(1)   NOT NULL DEFAULT 'P',
  utiliza_cronologia             numeric(1),
  forma_classificacao_cronologia varchar(10),
  exigencia_cronologia           numeric(1),
  mes_minino_cronologia          numeric(3),
  mes_maximo_cronologia          numeric(3),
  motivo_desclass_cronologia     varchar(20)  REFERENCES korim_pec.motivo_desclassificacao (sigla),
  id_destino_rebaixamento        numeric(10)  REFERENCES korim_pec.destino_abate,
  UNIQUE (sigla, tipo_destino)
);

-- Which reasons disqualify an animal for a destination.
CREATE TABLE korim_pec.destino_abate_motivo (
  id_destino_abate_motivo numeric(10) PRIMARY KEY,
  id_destino_abate        numeric(10) NOT NULL REFERENCES korim_pec.destino_abate ON DELETE CASCADE,
  motivo_desclassificacao varchar(20) NOT NULL REFERENCES korim_pec.motivo_desclassificacao (sigla),
  desclassifica           numeric(1)  NOT NULL DEFAULT 1,
  UNIQUE (id_destino_abate, motivo_desclassificacao)
);
CREATE INDEX destino_abate_motivo_motivo ON korim_pec.destino_abate_motivo (motivo_desclassificacao);

-- Texts that stand in the ear-tag field for animals without a usable tag, per destination.
CREATE TABLE korim_pec.sigla_ident_rastreabilidade (
  id_sigla_ident_rastreabilidade numeric(10) PRIMARY KEY,
  id_destino_abate               numeric(10) NOT NULL REFERENCES korim_pec.destino_abate ON DELETE CASCADE,
  sigla                          varchar(5)  NOT NULL CHECK (sigla IN ('NR', 'SB', 'SB-EX')),
  identificacao_sigla            varchar(20) NOT NULL,
  UNIQUE (id_destino_abate, sigla)
);

CREATE VIEW korim_pec.v_sigla_ident_rastreabilidade AS
  SELECT s.sigla, s.identificacao_sigla, s.id_destino_abate AS id_destino_procedencia
    FROM korim_pec.sigla_ident_rastreabilidade s;

-- Station parameters per company.
CREATE TABLE korim_pec.parametros (
  codigo_empresa                 numeric(5)   PRIMARY KEY,
  utiliza_seq_escala_abate       numeric(1),
  ponto_leitura_cracha_rastreab  numeric(1),
  metodo_identifica_animal_abate varchar(1),
  id_layout_etq_identifica_abate numeric(10),
  modo_desclassificacao_rastreab numeric(1),
  motivo_desclassifica_canaleta  varchar(20),
  limpa_brinco_primeiro_ponto    numeric(1),
  obriga_raca_primeiro_ponto     numeric(1),
  informa_genero_primeiro_ponto  numeric(1),
  tolerancia_mes                 numeric(3),
  utiliza_tolerancia_descl_idade numeric(1),
  informar_veiculo_ponto1        numeric(1),
  exibir_quadro_ponto1           numeric(1),
  -- control point that applies the chronology rule: 'CAL' (this station) or 'CUR'
  ponto_desclass_cronologia      varchar(3),
  nao_altera_classif_ponto_ant   numeric(1),
  imprimir_etiqueta_couro_p1     numeric(1),
  id_layout_etiqueta_couro       numeric(10),
  porta_impressao_ponto1_couro   varchar(200),
  cadastrar_gta_lote_abate       numeric(1)   NOT NULL DEFAULT 0,
  abate_genero_nao_negociado     numeric(1)   NOT NULL DEFAULT 0
);

-- --- purchase, reception and lots -----------------------------------------------------------------

CREATE TABLE korim_pec.ordem_compra_gado (
  id_ordem_compra_gado    numeric(10) PRIMARY KEY,
  codigo_empresa          numeric(5)  NOT NULL,
  data_compra             date,
  data_abate              date,
  id_entidade             numeric(10) REFERENCES korim_ven.entidade,
  id_entidade_acessor     numeric(10) REFERENCES korim_ven.entidade,
  id_propriedade_rural    numeric(10) REFERENCES korim_pec.propriedade_rural,
  imprimir_etiqueta_couro numeric(1)
);
CREATE INDEX ordem_compra_gado_abate ON korim_pec.ordem_compra_gado (data_abate, codigo_empresa);

CREATE TABLE korim_pec.item_ordem_compra_gado (
  id_item_ordem_compra_gado numeric(10) PRIMARY KEY,
  id_ordem_compra_gado      numeric(10) NOT NULL REFERENCES korim_pec.ordem_compra_gado ON DELETE CASCADE,
  id_especie_gado           numeric(10) NOT NULL REFERENCES korim_pec.especie_gado,
  quantidade                numeric(6)  NOT NULL DEFAULT 0
);
CREATE INDEX item_ordem_compra_gado_ordem ON korim_pec.item_ordem_compra_gado (id_ordem_compra_gado, id_especie_gado);

-- Producer invoices of a purchase order.
CREATE TABLE korim_pec.nota_fiscal_produtor (
  id_nota_fiscal_produtor numeric(10) PRIMARY KEY,
  id_ordem_compra_gado    numeric(10) NOT NULL REFERENCES korim_pec.ordem_compra_gado ON DELETE CASCADE,
  numero_nota             varchar(20) NOT NULL,
  serie                   varchar(5)
);
CREATE INDEX nota_fiscal_produtor_ordem ON korim_pec.nota_fiscal_produtor (id_ordem_compra_gado);

CREATE TABLE korim_pec.recebimento_gado (
  id_recebimento_gado  numeric(10)  PRIMARY KEY,
  id_ordem_compra_gado numeric(10)  NOT NULL REFERENCES korim_pec.ordem_compra_gado,
  codigo_empresa       numeric(5)   NOT NULL,
  data_recebimento     timestamp(0),
  equipamento_codigo   varchar(20)  REFERENCES korim_fro.equipamento
);
CREATE INDEX recebimento_gado_ordem ON korim_pec.recebimento_gado (id_ordem_compra_gado);

CREATE TABLE korim_pec.item_recebimento_gado (
  id_item_recebimento_gado numeric(10) PRIMARY KEY,
  id_recebimento_gado      numeric(10) NOT NULL REFERENCES korim_pec.recebimento_gado ON DELETE CASCADE,
  id_especie_gado          numeric(10) REFERENCES korim_pec.especie_gado,
  quantidade               numeric(6)  NOT NULL DEFAULT 0
);
CREATE INDEX item_recebimento_gado_recebimento ON korim_pec.item_recebimento_gado (id_recebimento_gado);

CREATE TABLE korim_pec.lote_abate (
  id_lote_abate           numeric(10)  PRIMARY KEY,
  id_ordem_compra_gado    numeric(10)  NOT NULL REFERENCES korim_pec.ordem_compra_gado,
  numero_lote             numeric(10)  NOT NULL,
  data                    date         NOT NULL,
  sequencia               numeric(5),
  rastreado               numeric(1)   NOT NULL DEFAULT 0,
  id_destino_abate        numeric(10)  REFERENCES korim_pec.destino_abate,
  id_entidade_pecuarista  numeric(10)  REFERENCES korim_ven.entidade,
  id_propriedade_rural    numeric(10)  REFERENCES korim_pec.propriedade_rural
);
CREATE INDEX lote_abate_data ON korim_pec.lote_abate (data, sequencia);
CREATE INDEX lote_abate_ordem ON korim_pec.lote_abate (id_ordem_compra_gado);

-- Heads of a reception item penned for a lot.
CREATE TABLE korim_pec.lote_abate_curral (
  id_lote_abate_curral     numeric(10) PRIMARY KEY,
  id_lote_abate            numeric(10) NOT NULL REFERENCES korim_pec.lote_abate ON DELETE CASCADE,
  id_item_recebimento_gado numeric(10) NOT NULL REFERENCES korim_pec.item_recebimento_gado,
  curral                   varchar(20) NOT NULL,
  quantidade               numeric(6)  NOT NULL DEFAULT 0 CHECK (quantidade >= 0)
);
CREATE INDEX lote_abate_curral_lote ON korim_pec.lote_abate_curral (id_lote_abate, id_item_recebimento_gado);
CREATE INDEX lote_abate_curral_item ON korim_pec.lote_abate_curral (id_item_recebimento_gado);

-- --- transit documents (GTA) and identification documents (DIA) -----------------------------------

CREATE TABLE korim_pec.gta (
  id_gta              numeric(12)  PRIMARY KEY,
  numero_gta          varchar(20)  NOT NULL,
  serie               varchar(5),
  uf                  varchar(2),
  data_emissao        date,
  id_recebimento_gado numeric(10)  REFERENCES korim_pec.recebimento_gado,
  id_lote_abate       numeric(10)  REFERENCES korim_pec.lote_abate,
  desclassificado     numeric(1)   NOT NULL DEFAULT 0,
  faixa1_m numeric(6) NOT NULL DEFAULT 0, faixa1_f numeric(6) NOT NULL DEFAULT 0,
  faixa2_m numeric(6) NOT NULL DEFAULT 0, faixa2_f numeric(6) NOT NULL DEFAULT 0,
  faixa3_m numeric(6) NOT NULL DEFAULT 0, faixa3_f numeric(6) NOT NULL DEFAULT 0,
  faixa4_m numeric(6) NOT NULL DEFAULT 0, faixa4_f numeric(6) NOT NULL DEFAULT 0,
  faixa5_m numeric(6) NOT NULL DEFAULT 0, faixa5_f numeric(6) NOT NULL DEFAULT 0
);
CREATE INDEX gta_recebimento ON korim_pec.gta (id_recebimento_gado);
CREATE INDEX gta_lote ON korim_pec.gta (id_lote_abate);

CREATE TABLE korim_pec.dia (
  id_dia                   numeric(12) PRIMARY KEY,
  numero_dia               varchar(20) NOT NULL,
  id_gta                   numeric(12) REFERENCES korim_pec.gta,
  id_item_recebimento_gado numeric(10) REFERENCES korim_pec.item_recebimento_gado,
  sexo                     varchar(1),
  idade_meses              numeric(3),
  data_nascimento          date,
  id_raca                  numeric(10) REFERENCES korim_pec.raca,
  desclassificado          numeric(1)  NOT NULL DEFAULT 0
);
CREATE INDEX dia_gta ON korim_pec.dia (id_gta);
CREATE INDEX dia_item_recebimento ON korim_pec.dia (id_item_recebimento_gado);
-- An ear tag finds its document by the number's last characters (the number read backwards starts
-- with the tag read backwards), or by characters 10 to 15 (the animal's SISBOV code); a six-digit
-- short code also by characters 8 to 13 of the 14-character form. Each index matches the expression
-- the station's statements use.
CREATE INDEX dia_numero_invertido ON korim_pec.dia (reverse(numero_dia) text_pattern_ops);
CREATE INDEX dia_numero_10_15 ON korim_pec.dia (substr(numero_dia, 10, 6));
CREATE INDEX dia_numero_8_13 ON korim_pec.dia (substr(numero_dia, 8, 6)) WHERE length(numero_dia) = 14;

-- Anomalies recorded against a transit document or an identification document before slaughter.
CREATE TABLE korim_pec.historico_anomalia_gta (
  id_historico_anomalia_gta numeric(12)  PRIMARY KEY,
  id_gta                    numeric(12)  NOT NULL REFERENCES korim_pec.gta ON DELETE CASCADE,
  motivo_desclassificacao   varchar(20)  NOT NULL REFERENCES korim_pec.motivo_desclassificacao (sigla),
  resultado_classificacao   varchar(2),
  data_registro             timestamp(0) NOT NULL DEFAULT LOCALTIMESTAMP(0)
);
CREATE INDEX historico_anomalia_gta_gta ON korim_pec.historico_anomalia_gta (id_gta);

CREATE TABLE korim_pec.historico_anomalia_dia (
  id_historico_anomalia_dia numeric(12)  PRIMARY KEY,
  id_dia                    numeric(12)  NOT NULL REFERENCES korim_pec.dia ON DELETE CASCADE,
  motivo_desclassificacao   varchar(20)  NOT NULL REFERENCES korim_pec.motivo_desclassificacao (sigla),
  resultado_classificacao   varchar(2),
  data_registro             timestamp(0) NOT NULL DEFAULT LOCALTIMESTAMP(0)
);
CREATE INDEX historico_anomalia_dia_dia ON korim_pec.historico_anomalia_dia (id_dia);

-- Animals registered at the pens (sex, age and breed seen there).
CREATE TABLE korim_pec.registro_curral (
  id_registro_curral numeric(12)  PRIMARY KEY,
  id_lote_abate      numeric(10)  NOT NULL REFERENCES korim_pec.lote_abate ON DELETE CASCADE,
  numero_dia         varchar(20)  NOT NULL,
  sexo               varchar(1),
  id_idade           numeric(10)  REFERENCES korim_pec.idade,
  codigo_idade       varchar(5),
  idade_meses        numeric(3),
  id_raca            numeric(10)  REFERENCES korim_pec.raca,
  data_registro      timestamp(0) NOT NULL DEFAULT LOCALTIMESTAMP(0)
);
CREATE INDEX registro_curral_lote_numero ON korim_pec.registro_curral (id_lote_abate, numero_dia);
CREATE INDEX registro_curral_lote_10_15 ON korim_pec.registro_curral (id_lote_abate, substr(numero_dia, 10, 6));

-- --- slaughter registrations ----------------------------------------------------------------------

CREATE SEQUENCE korim_pec.sq_registro_abate;
CREATE SEQUENCE korim_pec.sq_historico_anomalia;

CREATE TABLE korim_pec.registro_abate (
  id_registro_abate       numeric(12)  PRIMARY KEY,
  data_abate              date         NOT NULL,
  codigo_empresa          numeric(5)   NOT NULL,
  cracha                  varchar(30),
  numero_brinco           varchar(30),
  id_dia                  numeric(12)  REFERENCES korim_pec.dia,
  id_lote_abate           numeric(10)  NOT NULL REFERENCES korim_pec.lote_abate,
  sequencia_abate         numeric(6)   NOT NULL,
  sexo                    varchar(1)   CHECK (sexo IN ('M', 'F')),
  id_idade                numeric(10)  REFERENCES korim_pec.idade,
  idade_meses             numeric(3),
  id_raca                 numeric(10)  REFERENCES korim_pec.raca,
  resultado_classificacao varchar(2)   CHECK (resultado_classificacao IN ('EX', 'NE', 'NR')),
  manual                  numeric(1)   NOT NULL DEFAULT 0,
  id_linha_abate          numeric(10)  REFERENCES korim_pec.linha_abate,
  id_especie              numeric(10)  REFERENCES korim_pec.especie_gado,
  id_recebimento_gado     numeric(10)  REFERENCES korim_pec.recebimento_gado,
  tag_rfid                varchar(30),
  id_tipificacao          numeric(10)  REFERENCES korim_pec.tipificacao_carcaca,
  id_qualidade            numeric(10)  REFERENCES korim_pec.qualidade_carcaca,
  procedencia_calha       numeric(10)  REFERENCES korim_pec.destino_abate,
  data_registro           timestamp(0) NOT NULL DEFAULT LOCALTIMESTAMP(0),
  -- numbering scope of sequencia_abate: the company when KORIM.CONFIG_KORIM numbers per company
  -- ("E"), else 0 (one numbering across companies); filled on insert
  empresa_sequencia       numeric(5)   NOT NULL
);
-- A document is registered once per slaughter date.
CREATE UNIQUE INDEX registro_abate_dia_data ON korim_pec.registro_abate (id_dia, data_abate) WHERE id_dia IS NOT NULL;
-- One slaughter sequence per date and numbering scope.
CREATE UNIQUE INDEX registro_abate_sequencia ON korim_pec.registro_abate (data_abate, empresa_sequencia, sequencia_abate);
CREATE INDEX registro_abate_data_empresa ON korim_pec.registro_abate (data_abate, codigo_empresa, sequencia_abate);
CREATE INDEX registro_abate_lote_brinco ON korim_pec.registro_abate (id_lote_abate, numero_brinco);
CREATE INDEX registro_abate_lote_sequencia ON korim_pec.registro_abate (id_lote_abate, sequencia_abate);
CREATE INDEX registro_abate_lote_rfid ON korim_pec.registro_abate (id_lote_abate, tag_rfid) WHERE tag_rfid IS NOT NULL;
-- A badge is used once per date; within the numbering scope, since a printed label's badge is the
-- sequence itself. Leading with (date, badge) it also serves the badge check.
CREATE UNIQUE INDEX registro_abate_cracha ON korim_pec.registro_abate (data_abate, cracha, empresa_sequencia)
  WHERE cracha IS NOT NULL;

CREATE FUNCTION korim_pec.registro_abate_escopo_sequencia() RETURNS trigger
  LANGUAGE plpgsql AS $$
BEGIN
  NEW.empresa_sequencia := CASE
    WHEN (SELECT c.tipo_sequencia_abate FROM korim.config_korim c LIMIT 1) = 'E' THEN NEW.codigo_empresa
    ELSE 0 END;
  RETURN NEW;
END $$;
CREATE TRIGGER registro_abate_escopo_sequencia BEFORE INSERT OR UPDATE OF codigo_empresa ON korim_pec.registro_abate
  FOR EACH ROW EXECUTE FUNCTION korim_pec.registro_abate_escopo_sequencia();

-- Anomalies that made up a registration's classification; they belong to the registration.
CREATE TABLE korim_pec.historico_anomalia (
  id_historico_anomalia   numeric(12) PRIMARY KEY,
  id_registro_abate       numeric(12) NOT NULL REFERENCES korim_pec.registro_abate ON DELETE CASCADE,
  resultado_classificacao varchar(2),
  motivo_desclassificacao varchar(20) NOT NULL REFERENCES korim_pec.motivo_desclassificacao (sigla),
  ponto_controle          varchar(3)  NOT NULL DEFAULT 'CAL' CHECK (ponto_controle IN ('CAL', 'CUR')),
  CONSTRAINT historico_anomalia_unica UNIQUE (id_registro_abate, motivo_desclassificacao, ponto_controle)
);

-- --- server routines (Oracle packages as schemas) -------------------------------------------------

CREATE SCHEMA IF NOT EXISTS pkg_lote_abate;
CREATE SCHEMA IF NOT EXISTS pkg_especie_gado;
CREATE SCHEMA IF NOT EXISTS pkg_historico_anomalia_dia;
CREATE SCHEMA IF NOT EXISTS pkg_nota_fiscal_produtor;

-- The lot's pens, comma-separated.
CREATE FUNCTION pkg_lote_abate.currais(p_id_lote_abate numeric) RETURNS varchar
  LANGUAGE sql STABLE AS $$
  SELECT string_agg(DISTINCT c.curral, ', ' ORDER BY c.curral)
    FROM korim_pec.lote_abate_curral c WHERE c.id_lote_abate = p_id_lote_abate;
$$;

-- The lot's own livestock farmer, or null.
CREATE FUNCTION pkg_lote_abate.nome_pecuarista_lote(p_id_lote_abate numeric) RETURNS varchar
  LANGUAGE sql STABLE AS $$
  SELECT e.nome FROM korim_pec.lote_abate l JOIN korim_ven.entidade e ON e.id_entidade = l.id_entidade_pecuarista
   WHERE l.id_lote_abate = p_id_lote_abate;
$$;

-- The purchase order's owner, or null.
CREATE FUNCTION pkg_lote_abate.nome_pecuarista(p_id_ordem_compra_gado numeric) RETURNS varchar
  LANGUAGE sql STABLE AS $$
  SELECT e.nome FROM korim_pec.ordem_compra_gado o JOIN korim_ven.entidade e ON e.id_entidade = o.id_entidade
   WHERE o.id_ordem_compra_gado = p_id_ordem_compra_gado;
$$;

CREATE FUNCTION pkg_lote_abate.descricao_propriedade(p korim_pec.propriedade_rural) RETURNS varchar
  LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN p.municipio IS NULL THEN p.descricao
              ELSE p.descricao || ' - ' || p.municipio || COALESCE('/' || p.uf, '') END;
$$;

-- The lot's own rural property ("property - town/state"), or null.
CREATE FUNCTION pkg_lote_abate.propriedade_rural_lote(p_id_lote_abate numeric) RETURNS varchar
  LANGUAGE sql STABLE AS $$
  SELECT pkg_lote_abate.descricao_propriedade(p)
    FROM korim_pec.lote_abate l JOIN korim_pec.propriedade_rural p ON p.id_propriedade_rural = l.id_propriedade_rural
   WHERE l.id_lote_abate = p_id_lote_abate;
$$;

-- The purchase order's rural property, or null.
CREATE FUNCTION pkg_lote_abate.propriedade_rural(p_id_ordem_compra_gado numeric) RETURNS varchar
  LANGUAGE sql STABLE AS $$
  SELECT pkg_lote_abate.descricao_propriedade(p)
    FROM korim_pec.ordem_compra_gado o JOIN korim_pec.propriedade_rural p ON p.id_propriedade_rural = o.id_propriedade_rural
   WHERE o.id_ordem_compra_gado = p_id_ordem_compra_gado;
$$;

-- Species of a lot (its penned items), else of a purchase order (its items), else of one item.
CREATE FUNCTION pkg_especie_gado.especie_gado(p_id_ordem_compra_gado numeric, p_id_item numeric,
                                              p_id_lote_abate numeric) RETURNS varchar
  LANGUAGE sql STABLE AS $$
  SELECT string_agg(DISTINCT e.descricao, ', ' ORDER BY e.descricao)
    FROM korim_pec.especie_gado e
   WHERE (p_id_lote_abate IS NOT NULL AND e.id_especie_gado IN (
            SELECT i.id_especie_gado FROM korim_pec.lote_abate_curral c
              JOIN korim_pec.item_recebimento_gado i ON i.id_item_recebimento_gado = c.id_item_recebimento_gado
             WHERE c.id_lote_abate = p_id_lote_abate))
      OR (p_id_lote_abate IS NULL AND p_id_item IS NULL AND e.id_especie_gado IN (
            SELECT io.id_especie_gado FROM korim_pec.item_ordem_compra_gado io
             WHERE io.id_ordem_compra_gado = p_id_ordem_compra_gado))
      OR (p_id_lote_abate IS NULL AND e.id_especie_gado IN (
            SELECT io.id_especie_gado FROM korim_pec.item_ordem_compra_gado io
             WHERE io.id_item_ordem_compra_gado = p_id_item));
$$;

-- The destination a lot is downgraded to: when a transit document or identification document of the
-- lot (or the given one) carries a reason that disqualifies for the lot's destination, that
-- destination's downgrade; else null.
-- Each optional filter is its own guarded branch: a single "no filter or this one" condition makes
-- the generic plan read every anomaly ever recorded instead of starting from the lot's documents.
CREATE FUNCTION pkg_historico_anomalia_dia.retorna_proxima_procedencia(p_id_dia numeric, p_id_gta numeric,
                                                                        p_id_lote_abate numeric) RETURNS numeric
  LANGUAGE sql STABLE AS $$
  WITH lote AS (
    SELECT l.id_lote_abate, d.id_destino_abate, d.id_destino_rebaixamento
      FROM korim_pec.lote_abate l JOIN korim_pec.destino_abate d ON d.id_destino_abate = l.id_destino_abate
     WHERE l.id_lote_abate = p_id_lote_abate),
  gtas AS (
    SELECT g.id_gta FROM lote
      JOIN korim_pec.lote_abate_curral c ON c.id_lote_abate = lote.id_lote_abate
      JOIN korim_pec.item_recebimento_gado i ON i.id_item_recebimento_gado = c.id_item_recebimento_gado
      JOIN korim_pec.gta g ON g.id_recebimento_gado = i.id_recebimento_gado
    UNION
    SELECT g.id_gta FROM lote JOIN korim_pec.gta g ON g.id_lote_abate = lote.id_lote_abate)
  SELECT lote.id_destino_rebaixamento FROM lote
   WHERE EXISTS (
     SELECT 1 FROM gtas
       JOIN korim_pec.historico_anomalia_gta h ON h.id_gta = gtas.id_gta
       JOIN korim_pec.destino_abate_motivo dm ON dm.motivo_desclassificacao = h.motivo_desclassificacao
      WHERE COALESCE(p_id_gta, 0) = 0
        AND dm.id_destino_abate = lote.id_destino_abate AND dm.desclassifica = 1)
      OR EXISTS (
     SELECT 1 FROM korim_pec.historico_anomalia_gta h
       JOIN korim_pec.destino_abate_motivo dm ON dm.motivo_desclassificacao = h.motivo_desclassificacao
      WHERE COALESCE(p_id_gta, 0) <> 0 AND h.id_gta = p_id_gta
        AND dm.id_destino_abate = lote.id_destino_abate AND dm.desclassifica = 1
        AND h.id_gta IN (SELECT id_gta FROM gtas))
      OR EXISTS (
     SELECT 1 FROM gtas
       JOIN korim_pec.dia dd ON dd.id_gta = gtas.id_gta
       JOIN korim_pec.historico_anomalia_dia h ON h.id_dia = dd.id_dia
       JOIN korim_pec.destino_abate_motivo dm ON dm.motivo_desclassificacao = h.motivo_desclassificacao
      WHERE COALESCE(p_id_dia, 0) = 0
        AND dm.id_destino_abate = lote.id_destino_abate AND dm.desclassifica = 1)
      OR EXISTS (
     SELECT 1 FROM korim_pec.historico_anomalia_dia h
       JOIN korim_pec.dia dd ON dd.id_dia = h.id_dia
       JOIN korim_pec.destino_abate_motivo dm ON dm.motivo_desclassificacao = h.motivo_desclassificacao
      WHERE COALESCE(p_id_dia, 0) <> 0 AND h.id_dia = p_id_dia
        AND dm.id_destino_abate = lote.id_destino_abate AND dm.desclassifica = 1
        AND dd.id_gta IN (SELECT id_gta FROM gtas));
$$;

-- The purchase order's producer invoices, as "number/series" joined by commas.
CREATE FUNCTION pkg_nota_fiscal_produtor.concatena_nota_produtor(p_id_ordem_compra_gado numeric) RETURNS varchar
  LANGUAGE sql STABLE AS $$
  SELECT string_agg(n.numero_nota || COALESCE('/' || n.serie, ''), ', ' ORDER BY n.numero_nota)
    FROM korim_pec.nota_fiscal_produtor n WHERE n.id_ordem_compra_gado = p_id_ordem_compra_gado;
$$;

-- --- rights of the application role ---------------------------------------------------------------

GRANT USAGE ON SCHEMA korim_pec, korim_ven, korim_fro,
  pkg_lote_abate, pkg_especie_gado, pkg_historico_anomalia_dia, pkg_nota_fiscal_produtor TO korim_user;
GRANT SELECT ON ALL TABLES IN SCHEMA korim_pec TO korim_user;
GRANT SELECT ON korim_ven.entidade, korim_fro.equipamento TO korim_user;
GRANT INSERT, DELETE ON korim_pec.registro_abate TO korim_user;
GRANT INSERT ON korim_pec.historico_anomalia TO korim_user;
GRANT USAGE ON SEQUENCE korim_pec.sq_registro_abate, korim_pec.sq_historico_anomalia TO korim_user;
GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA pkg_lote_abate, pkg_especie_gado, pkg_historico_anomalia_dia,
  pkg_nota_fiscal_produtor TO korim_user;
REVOKE ALL ON FUNCTION korim_pec.registro_abate_escopo_sequencia() FROM PUBLIC;

-- Label layouts and label graphics. A layout holds a data statement and either ZPL templates (one per
-- printer resolution, NOVO_LAYOUT = 1) or a list of fixed-width fields grouped in records (lines).
-- Graphics files (GRF) live in packages that the printers keep in their own memory; every file sent to
-- a printer is recorded.

CREATE SCHEMA IF NOT EXISTS korim_ven;
CREATE SCHEMA IF NOT EXISTS korim_pcp;
CREATE SCHEMA IF NOT EXISTS pkg_layout_exp;
GRANT USAGE ON SCHEMA korim_ven TO korim_user;
GRANT USAGE ON SCHEMA korim_pcp TO korim_user;
GRANT USAGE ON SCHEMA pkg_layout_exp TO korim_user;

-- --- layouts --------------------------------------------------------------------------------------

CREATE TABLE korim_ven.layout_exp (
  id_layout_exp          numeric(10)   PRIMARY KEY,
  descricao              varchar(200)  NOT NULL,
  -- one SELECT with named bind parameters; each row of its result is one label
  sql                    text,
  layout_etiqueta        text,
  layout_etiqueta_300dpi text,
  layout_etiqueta_600dpi text,
  novo_layout            numeric(1)    NOT NULL DEFAULT 0,
  ativo                  numeric(1)    NOT NULL DEFAULT 1,
  data_utilizacao        timestamp(0)
);

-- The records (output lines) of a field-based layout.
CREATE TABLE korim_ven.layout_exp_registro (
  id_layout_exp_registro numeric(10)  PRIMARY KEY,
  id_layout_exp          numeric(10)  NOT NULL REFERENCES korim_ven.layout_exp ON DELETE CASCADE,
  ordem                  numeric(5)   NOT NULL,
  descricao              varchar(200),
  UNIQUE (id_layout_exp, ordem)
);

-- The fields of a record: "V" names a column of the data statement, anything else is constant text.
CREATE TABLE korim_ven.layout_exp_campo (
  id_layout_exp_campo    numeric(10)   PRIMARY KEY,
  id_layout_exp_registro numeric(10)   NOT NULL REFERENCES korim_ven.layout_exp_registro ON DELETE CASCADE,
  ordem                  numeric(5)    NOT NULL,
  tipo                   varchar(1)    NOT NULL,
  formato                varchar(100),
  tamanho                numeric(5)    NOT NULL CHECK (tamanho >= 0),
  conteudo               varchar(4000),
  nome                   varchar(100),
  UNIQUE (id_layout_exp_registro, ordem)
);

-- --- graphics -------------------------------------------------------------------------------------

CREATE TABLE korim_pcp.pacote_grf (
  id_pacote_grf          numeric(10)  PRIMARY KEY,
  descricao              varchar(200) NOT NULL
);

CREATE TABLE korim_pcp.arquivos_grf (
  id_arquivos_grf        numeric(10)  PRIMARY KEY,
  id_pacote_grf          numeric(10)  NOT NULL REFERENCES korim_pcp.pacote_grf ON DELETE CASCADE,
  nome_arquivo           varchar(255) NOT NULL,
  -- printer commands as text, sent unchanged
  arquivo                text
);
CREATE INDEX arquivos_grf_pacote ON korim_pcp.arquivos_grf (id_pacote_grf);

-- Packages a layout needs.
CREATE TABLE korim_ven.layout_exp_grf (
  id_layout_exp          numeric(10)  NOT NULL REFERENCES korim_ven.layout_exp ON DELETE CASCADE,
  id_pacote_grf          numeric(10)  NOT NULL REFERENCES korim_pcp.pacote_grf ON DELETE CASCADE,
  PRIMARY KEY (id_layout_exp, id_pacote_grf)
);
CREATE INDEX layout_exp_grf_pacote ON korim_ven.layout_exp_grf (id_pacote_grf);

-- Every graphics file sent to a printer. The file's and package's names are kept with the record, so
-- it outlives the file.
CREATE SEQUENCE korim_pcp.sq_arquivos_grf_impressao;
CREATE TABLE korim_pcp.arquivos_grf_impressao (
  id_arquivos_grf_impressao numeric(12)  PRIMARY KEY,
  id_arquivos_grf           numeric(10)  REFERENCES korim_pcp.arquivos_grf ON DELETE SET NULL,
  descricao_pacote          varchar(200),
  nome_arquivo              varchar(255) NOT NULL,
  data_impressao            timestamp(0) NOT NULL,
  usuario_impressao         varchar(128) NOT NULL,
  estacao_trabalho          varchar(260),
  porta_impressao           varchar(260)
);
CREATE INDEX arquivos_grf_impressao_arquivo ON korim_pcp.arquivos_grf_impressao (id_arquivos_grf);

-- --- routines -------------------------------------------------------------------------------------

-- Records that a layout was used. Runs with its owner's rights, so the station needs no right to
-- change layouts.
CREATE FUNCTION pkg_layout_exp.setar_data_utilizacao(p_id_layout_exp numeric) RETURNS void
  LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  UPDATE korim_ven.layout_exp SET data_utilizacao = LOCALTIMESTAMP(0) WHERE id_layout_exp = p_id_layout_exp;
$$;
REVOKE ALL ON FUNCTION pkg_layout_exp.setar_data_utilizacao(numeric) FROM PUBLIC;

-- --- rights of the station ------------------------------------------------------------------------

GRANT SELECT ON korim_ven.layout_exp, korim_ven.layout_exp_registro, korim_ven.layout_exp_campo,
                korim_ven.layout_exp_grf TO korim_user;
GRANT SELECT ON korim_pcp.pacote_grf, korim_pcp.arquivos_grf TO korim_user;
GRANT SELECT, INSERT ON korim_pcp.arquivos_grf_impressao TO korim_user;
GRANT USAGE ON SEQUENCE korim_pcp.sq_arquivos_grf_impressao TO korim_user;
GRANT EXECUTE ON FUNCTION pkg_layout_exp.setar_data_utilizacao(numeric) TO korim_user;

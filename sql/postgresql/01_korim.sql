-- Session objects: the application role, national-language settings, the current company, the
-- system configuration row and the IN-list work table.
DO $$ BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'korim_user') THEN
    CREATE ROLE korim_user NOLOGIN;
  END IF;
END $$;

CREATE SCHEMA IF NOT EXISTS korim;
CREATE SCHEMA IF NOT EXISTS pkg_korim;
CREATE EXTENSION IF NOT EXISTS pgcrypto;

-- The role's password, kept as a hash that only the two routines below can reach.
CREATE TABLE korim.senha_papel (
  papel  text PRIMARY KEY,
  hash   text NOT NULL
);
REVOKE ALL ON korim.senha_papel FROM PUBLIC;

CREATE OR REPLACE PROCEDURE korim.definir_senha_papel(p_senha text)
  LANGUAGE sql AS $$
  INSERT INTO korim.senha_papel (papel, hash) VALUES ('korim_user', crypt(p_senha, gen_salt('bf')))
  ON CONFLICT (papel) DO UPDATE SET hash = EXCLUDED.hash;
$$;
REVOKE ALL ON PROCEDURE korim.definir_senha_papel(text) FROM PUBLIC;

CREATE OR REPLACE FUNCTION korim.confere_senha_papel(p_senha text) RETURNS boolean
  LANGUAGE sql STABLE SECURITY DEFINER SET search_path = korim, public AS $$
  SELECT EXISTS (SELECT 1 FROM korim.senha_papel WHERE papel = 'korim_user' AND hash = crypt(p_senha, hash));
$$;

-- Enables KORIM_USER for the session, as Oracle's SET ROLE ... IDENTIFIED BY does.
CREATE OR REPLACE FUNCTION korim.habilitar_papel(p_senha text) RETURNS void
  LANGUAGE plpgsql AS $$
BEGIN
  IF p_senha IS NULL OR NOT korim.confere_senha_papel(p_senha) THEN
    RAISE EXCEPTION 'ORA-01979: missing or invalid password for role ''KORIM_USER''' USING ERRCODE = '28P01';
  END IF;
  PERFORM set_config('role', 'korim_user', false);
END $$;
GRANT EXECUTE ON FUNCTION korim.habilitar_papel(text) TO PUBLIC;
GRANT EXECUTE ON FUNCTION korim.confere_senha_papel(text) TO PUBLIC;
GRANT USAGE ON SCHEMA korim TO PUBLIC;

-- Language conventions, and the identity under which the session's IN-list rows are kept apart.
CREATE OR REPLACE FUNCTION korim.set_nls_parameters() RETURNS void
  LANGUAGE plpgsql AS $$
BEGIN
  PERFORM set_config('DateStyle', 'ISO, DMY', false);
  PERFORM set_config('lc_numeric', 'C', false);
  IF COALESCE(current_setting('korim.sessao', true), '') = '' THEN
    PERFORM set_config('korim.sessao', gen_random_uuid()::text, false);
  END IF;
  PERFORM korim.limpa_clausula_in_antiga();
END $$;

-- Current company of the session.
CREATE OR REPLACE FUNCTION pkg_korim.set_empresa(empresa numeric) RETURNS void
  LANGUAGE plpgsql AS $$
BEGIN
  PERFORM set_config('korim.empresa', COALESCE(empresa, 0)::bigint::text, false);
END $$;

CREATE OR REPLACE FUNCTION pkg_korim.get_empresa() RETURNS integer
  LANGUAGE sql STABLE AS $$
  SELECT NULLIF(current_setting('korim.empresa', true), '')::integer;
$$;

CREATE TABLE korim.config_korim (
  id                          integer PRIMARY KEY DEFAULT 1 CHECK (id = 1),
  buscar_seq_rastreabilidade  numeric(1),
  tipo_sequencia_abate        varchar(1),
  codigo_pais_empresa         numeric(5)
);

-- IN-list work table: each session sees only its own rows (Oracle's global temporary table).
CREATE UNLOGGED TABLE korim.clausula_in (
  sessao     uuid      NOT NULL DEFAULT NULLIF(current_setting('korim.sessao', true), '')::uuid,
  chave      integer   NOT NULL,
  numero     numeric,
  data       timestamp,
  caracter   varchar(4000),
  criado     timestamp NOT NULL DEFAULT LOCALTIMESTAMP
);
CREATE INDEX clausula_in_sessao_chave ON korim.clausula_in (sessao, chave);
ALTER TABLE korim.clausula_in ENABLE ROW LEVEL SECURITY;
CREATE POLICY clausula_in_da_sessao ON korim.clausula_in
  USING (sessao = NULLIF(current_setting('korim.sessao', true), '')::uuid)
  WITH CHECK (sessao = NULLIF(current_setting('korim.sessao', true), '')::uuid);

-- Rows of sessions that ended long ago.
CREATE OR REPLACE FUNCTION korim.limpa_clausula_in_antiga() RETURNS void
  LANGUAGE sql SECURITY DEFINER SET search_path = korim, public AS $$
  DELETE FROM korim.clausula_in WHERE criado < LOCALTIMESTAMP - interval '1 day';
$$;

GRANT USAGE ON SCHEMA pkg_korim TO korim_user;
GRANT EXECUTE ON ALL ROUTINES IN SCHEMA pkg_korim TO korim_user;
GRANT EXECUTE ON FUNCTION korim.set_nls_parameters() TO korim_user;
GRANT EXECUTE ON FUNCTION korim.limpa_clausula_in_antiga() TO korim_user;
GRANT SELECT ON korim.config_korim TO korim_user;
GRANT SELECT, INSERT, DELETE ON korim.clausula_in TO korim_user;

-- The supervisor's panel (korim-painel): which station wrote each registration, the indexes its
-- statements use, and the role of its login, which can only read. Written so that it can also be run
-- on a database made before the panel existed.

-- The station that wrote the row. The station's insert does not name it: the station's session
-- carries its name as application_name, and the trigger copies it.
ALTER TABLE korim_pec.registro_abate ADD COLUMN IF NOT EXISTS estacao_trabalho varchar(30);

CREATE OR REPLACE FUNCTION korim_pec.registro_abate_estacao_trabalho() RETURNS trigger
  LANGUAGE plpgsql AS $$
BEGIN
  IF NEW.estacao_trabalho IS NULL THEN
    NEW.estacao_trabalho := left(NULLIF(current_setting('application_name', true), ''), 30);
  END IF;
  RETURN NEW;
END $$;
REVOKE ALL ON FUNCTION korim_pec.registro_abate_estacao_trabalho() FROM PUBLIC;
DROP TRIGGER IF EXISTS registro_abate_estacao_trabalho ON korim_pec.registro_abate;
CREATE TRIGGER registro_abate_estacao_trabalho BEFORE INSERT ON korim_pec.registro_abate
  FOR EACH ROW EXECUTE FUNCTION korim_pec.registro_abate_estacao_trabalho();

-- Per date: lots with their classification counts, the newest registrations, each station's pace
-- and last registration; all read from the index alone.
CREATE INDEX IF NOT EXISTS registro_abate_data_lote_classificacao
  ON korim_pec.registro_abate (data_abate, id_lote_abate, resultado_classificacao);
CREATE INDEX IF NOT EXISTS registro_abate_data_registro
  ON korim_pec.registro_abate (data_abate, data_registro);
CREATE INDEX IF NOT EXISTS registro_abate_data_estacao
  ON korim_pec.registro_abate (data_abate, estacao_trabalho, data_registro);
-- Failed attempts of the last minutes are found through the log's index on data_hora.

-- The panel's login is made by the administrator, with a password of the plant's:
--   CREATE ROLE korim_painel LOGIN PASSWORD '...' IN ROLE korim_leitura;
-- korim_leitura may read what the panel shows and nothing else.
DO $$ BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'korim_leitura') THEN
    CREATE ROLE korim_leitura NOLOGIN;
  END IF;
END $$;
GRANT USAGE ON SCHEMA korim_pec, korim_mat TO korim_leitura;
GRANT SELECT ON korim_pec.lote_abate, korim_pec.lote_abate_curral, korim_pec.item_recebimento_gado,
  korim_pec.recebimento_gado, korim_pec.registro_abate, korim_pec.historico_anomalia,
  korim_pec.motivo_desclassificacao, korim_mat.integracao_log_ecotrace TO korim_leitura;

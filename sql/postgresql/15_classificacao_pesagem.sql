-- The genera each company weighs and classifies: confirm refuses an animal whose genus has none.
CREATE TABLE IF NOT EXISTS korim_pec.classificacao_pesagem (
  codigo_empresa  numeric(5)  NOT NULL,
  id_especie_gado numeric(10) NOT NULL REFERENCES korim_pec.especie_gado,
  PRIMARY KEY (codigo_empresa, id_especie_gado)
);
GRANT SELECT ON korim_pec.classificacao_pesagem TO korim_user;

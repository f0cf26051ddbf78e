-- Per-workstation peripheral settings: the two reader ports of the station, the scale and the PH
-- meter other stations use, and the label printer resolution. One row per station and company.
CREATE SCHEMA IF NOT EXISTS korim_pcp;
GRANT USAGE ON SCHEMA korim_pcp TO korim_user;

CREATE TABLE korim_pcp.parametro_balanca (
  estacao                         varchar(60)   NOT NULL,
  codigo_empresa                  numeric(5)    NOT NULL,

  -- scale
  armazena_buffer                 numeric(1),
  balanca                         varchar(60),
  porta                           varchar(255),
  sleep                           numeric(9),
  caracter_estab                  varchar(10),
  caracter_zerada                 varchar(10),
  mascara_string_peso             varchar(100),
  utiliza_estabilizacao_balanca   numeric(1),
  utiliza_estabilizacao_balancao  numeric(1),
  tamanho_string                  numeric(5),
  numero_decimais                 numeric(2),
  inicio_string                   numeric(5),
  fim_string                      numeric(5),
  posicoes_peso                   numeric(5),
  posicoes_estab                  numeric(5),
  quantidade_verificacao_peso     numeric(5),
  variacao_verificacao_peso       numeric(12,3),
  bits_segundos                   numeric(9),
  bits_dados                      numeric(2),
  bits_parada                     numeric(3,1),
  paridade                        varchar(20),
  controle_fluxo                  varchar(20),

  -- reader 1 (barcode); tipo_leitor "S" is a serial reader, "L" also steers the lot step
  porta_leitor                    varchar(255),
  tipo_leitor                     varchar(10),
  string_inicio_leitor            varchar(20),
  string_fim_leitor               varchar(20),
  bits_segundos_leitor            numeric(9),
  bits_dados_leitor               numeric(2),
  bits_parada_leitor              numeric(3,1),
  paridade_leitor                 varchar(20),
  controle_fluxo_leitor           varchar(20),
  enviar_feedback_leitor_serial   numeric(1),

  -- reader 2 (RFID)
  ativa_leitor_2                  numeric(1),
  porta_leitor_2                  varchar(255),
  tipo_leitor_2                   varchar(10),
  string_inicio_leitor_2          varchar(20),
  string_fim_leitor_2             varchar(20),
  bits_segundos_leitor_2          numeric(9),
  bits_dados_leitor_2             numeric(2),
  bits_parada_leitor_2            numeric(3,1),
  paridade_leitor_2               varchar(20),
  controle_fluxo_leitor_2         varchar(20),
  env_feedback_leitor_serial_2    numeric(1),

  -- PH meter
  porta_leitor_ph                 varchar(255),
  tipo_leitor_ph                  varchar(10),
  bits_segundos_leitor_ph         numeric(9),
  bits_dados_leitor_ph            numeric(2),
  bits_parada_leitor_ph           numeric(3,1),
  paridade_leitor_ph              varchar(20),
  controle_fluxo_leitor_ph        varchar(20),
  utiliza_leitor_ph               numeric(1),
  string_inicio_leitor_ph         varchar(20),
  string_fim_leitor_ph            varchar(20),
  tamanho_medicao_ph              numeric(5),
  posicao_inicio_medicao_ph       numeric(5),
  numero_decimais_medicao_ph      numeric(2),

  -- workstation
  usa_spool_impressao_etiqueta    numeric(1),
  terminal_sem_porta_serial       numeric(1),
  terminal_dif                    numeric(1),
  resolucao_impressora_zebra      varchar(10),

  CONSTRAINT parametro_balanca_pk PRIMARY KEY (estacao, codigo_empresa)
);

GRANT SELECT ON korim_pcp.parametro_balanca TO korim_user;

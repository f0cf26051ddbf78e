-- The traceability service of the demo: the service simulator that scripts/run starts on
-- 127.0.0.1:18080 (KORIM_SIMULADOR_PORTA changes the port there; change this URL with it). Every
-- confirmed animal is reported to it. The simulator started without --email takes any non-empty
-- user and password, so the credentials below are demo values and nothing else.

INSERT INTO korim_fis.empresa (codigo_empresa, cgc) VALUES (1, '07.321.456/0001-90')
ON CONFLICT (codigo_empresa) DO UPDATE SET cgc = EXCLUDED.cgc;

INSERT INTO korim_mat.integracao_api (nome, usuario, senha, url)
VALUES ('ECOTRACE', 'frigorifico@demo.local', 'demo', 'http://127.0.0.1:18080');

-- Token-header resources hold their whole address; the bearer query holds the path after the base URL.
INSERT INTO korim_mat.integracao_recurso (id_integracao_api, nome_recurso, stored_procedure)
SELECT a.id_integracao_api, r.nome,
       CASE WHEN r.nome = 'ConsultaSequencial' THEN '/api/ConsultaSequencial'
            ELSE a.url || '/Ecotrace/' || r.nome END
  FROM korim_mat.integracao_api a
 CROSS JOIN (VALUES ('EnviaCorrelacionamentoAbate'), ('SolicitaCodigoBarras'), ('EscalaAbate'),
                    ('EnviaClassificacaoAbate'), ('AtualizaPesoResgate'), ('AtualizaPeso'), ('CancelaPeso'),
                    ('CancelaPesoMorto'), ('ConsultaSequencial')) r(nome)
 WHERE a.nome = 'ECOTRACE';

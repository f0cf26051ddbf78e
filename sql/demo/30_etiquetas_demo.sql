-- Label layouts of the demo slaughter day. The station parameters of company 1 name layout 1
-- (identification) and layout 2 (hide); layouts 3 and 4 are the same labels as field-based layouts,
-- for a station set up with those. The data statements read the registration just written (or the one
-- chosen for a reprint) by :ID_REGISTRO_ABATE.

-- Identification label, ZPL, 4 x 2 inches. The demo prints it on the current printer ("TSPRN"), which
-- gets its text in Windows-1252: the template says so (^CI27).
INSERT INTO korim_ven.layout_exp (id_layout_exp, descricao, sql, layout_etiqueta, layout_etiqueta_300dpi,
  layout_etiqueta_600dpi, novo_layout, ativo)
VALUES (1, 'Etiqueta de identificação do animal (ZPL)',
'SELECT R.SEQUENCIA_ABATE SEQUENCIA, R.CRACHA, NVL(R.NUMERO_BRINCO, ''SEM BRINCO'') BRINCO,
       TO_CHAR(R.DATA_ABATE, ''DD/MM/YYYY'') DATA_ABATE, L.NUMERO_LOTE LOTE,
       NVL(R.RESULTADO_CLASSIFICACAO, ''--'') CLASSIFICACAO, R.SEXO,
       TO_CHAR(R.DATA_ABATE, ''YYYYMMDD'') || LPAD(CAST(R.SEQUENCIA_ABATE AS VARCHAR(6)), 6, ''0'') CODIGO
  FROM KORIM_PEC.REGISTRO_ABATE R, KORIM_PEC.LOTE_ABATE L
 WHERE L.ID_LOTE_ABATE = R.ID_LOTE_ABATE
   AND R.ID_REGISTRO_ABATE = :ID_REGISTRO_ABATE',
'^XA^CI27^PW812^LL406
^FO30,25^A0N,48,48^FDSEQ <<SEQUENCIA>>^FS
^FO420,25^A0N,48,48^FD<<CLASSIFICACAO>> <<SEXO>>^FS
^FO30,90^A0N,30,30^FDLote <<LOTE>> - Abate <<DATA_ABATE>>^FS
^FO30,130^A0N,30,30^FDBrinco <<BRINCO>>^FS
^FO30,170^A0N,30,30^FDCrachá <<CRACHA>>^FS
^FO30,220^BY2^BCN,110,Y,N,N^FD<<CODIGO>>^FS
^XZ',
'^XA^CI27^PW1218^LL609
^FO45,38^A0N,72,72^FDSEQ <<SEQUENCIA>>^FS
^FO630,38^A0N,72,72^FD<<CLASSIFICACAO>> <<SEXO>>^FS
^FO45,135^A0N,45,45^FDLote <<LOTE>> - Abate <<DATA_ABATE>>^FS
^FO45,195^A0N,45,45^FDBrinco <<BRINCO>>^FS
^FO45,255^A0N,45,45^FDCrachá <<CRACHA>>^FS
^FO45,330^BY3^BCN,165,Y,N,N^FD<<CODIGO>>^FS
^XZ',
'^XA^CI27^PW2436^LL1218
^FO90,75^A0N,144,144^FDSEQ <<SEQUENCIA>>^FS
^FO1260,75^A0N,144,144^FD<<CLASSIFICACAO>> <<SEXO>>^FS
^FO90,270^A0N,90,90^FDLote <<LOTE>> - Abate <<DATA_ABATE>>^FS
^FO90,390^A0N,90,90^FDBrinco <<BRINCO>>^FS
^FO90,510^A0N,90,90^FDCrachá <<CRACHA>>^FS
^FO90,660^BY6^BCN,330,Y,N,N^FD<<CODIGO>>^FS
^XZ',
1, 1);

-- Hide label, ZPL, 4 x 1.5 inches.
INSERT INTO korim_ven.layout_exp (id_layout_exp, descricao, sql, layout_etiqueta, layout_etiqueta_300dpi,
  layout_etiqueta_600dpi, novo_layout, ativo)
VALUES (2, 'Etiqueta de rastreabilidade do couro (ZPL)',
'SELECT R.SEQUENCIA_ABATE SEQUENCIA, NVL(R.NUMERO_BRINCO, ''SEM BRINCO'') BRINCO,
       TO_CHAR(R.DATA_ABATE, ''DD/MM/YYYY'') DATA_ABATE, L.NUMERO_LOTE LOTE,
       TO_CHAR(R.DATA_ABATE, ''YYYYMMDD'') || LPAD(CAST(R.SEQUENCIA_ABATE AS VARCHAR(6)), 6, ''0'') CODIGO
  FROM KORIM_PEC.REGISTRO_ABATE R, KORIM_PEC.LOTE_ABATE L
 WHERE L.ID_LOTE_ABATE = R.ID_LOTE_ABATE
   AND R.ID_REGISTRO_ABATE = :ID_REGISTRO_ABATE',
'^XA^CI28^PW812^LL305
^FO30,20^A0N,40,40^FDCOURO - SEQ <<SEQUENCIA>>^FS
^FO30,70^A0N,28,28^FDLote <<LOTE>> - <<DATA_ABATE>> - <<BRINCO>>^FS
^FO30,120^BY2^BCN,100,Y,N,N^FD<<CODIGO>>^FS
^XZ',
'^XA^CI28^PW1218^LL457
^FO45,30^A0N,60,60^FDCOURO - SEQ <<SEQUENCIA>>^FS
^FO45,105^A0N,42,42^FDLote <<LOTE>> - <<DATA_ABATE>> - <<BRINCO>>^FS
^FO45,180^BY3^BCN,150,Y,N,N^FD<<CODIGO>>^FS
^XZ',
'^XA^CI28^PW2436^LL914
^FO90,60^A0N,120,120^FDCOURO - SEQ <<SEQUENCIA>>^FS
^FO90,210^A0N,84,84^FDLote <<LOTE>> - <<DATA_ABATE>> - <<BRINCO>>^FS
^FO90,360^BY6^BCN,300,Y,N,N^FD<<CODIGO>>^FS
^XZ',
1, 1);

-- The same labels as fixed-width lines, for printers fed line by line.
INSERT INTO korim_ven.layout_exp (id_layout_exp, descricao, sql, novo_layout, ativo) VALUES
(3, 'Etiqueta de identificação do animal (campos)',
'SELECT R.SEQUENCIA_ABATE SEQUENCIA, R.CRACHA, NVL(R.NUMERO_BRINCO, ''SEM BRINCO'') BRINCO, R.DATA_ABATE,
       L.NUMERO_LOTE LOTE, NVL(R.RESULTADO_CLASSIFICACAO, ''--'') CLASSIFICACAO
  FROM KORIM_PEC.REGISTRO_ABATE R, KORIM_PEC.LOTE_ABATE L
 WHERE L.ID_LOTE_ABATE = R.ID_LOTE_ABATE
   AND R.ID_REGISTRO_ABATE = :ID_REGISTRO_ABATE', 0, 1),
(4, 'Etiqueta de rastreabilidade do couro (campos)',
'SELECT R.SEQUENCIA_ABATE SEQUENCIA, NVL(R.NUMERO_BRINCO, ''SEM BRINCO'') BRINCO, R.DATA_ABATE, L.NUMERO_LOTE LOTE
  FROM KORIM_PEC.REGISTRO_ABATE R, KORIM_PEC.LOTE_ABATE L
 WHERE L.ID_LOTE_ABATE = R.ID_LOTE_ABATE
   AND R.ID_REGISTRO_ABATE = :ID_REGISTRO_ABATE', 0, 1);

INSERT INTO korim_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem) VALUES
  (301, 3, 1), (302, 3, 2), (303, 3, 3), (304, 3, 4),
  (401, 4, 1), (402, 4, 2);

INSERT INTO korim_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho,
  conteudo, nome) VALUES
  (3001, 301, 1, 'C', NULL,         6,  'SEQ.: ',       'Rótulo sequência'),
  (3002, 301, 2, 'V', '0000',       5,  'SEQUENCIA',    'Sequência'),
  (3003, 301, 3, 'C', NULL,         8,  'CLASSE: ',     'Rótulo classificação'),
  (3004, 301, 4, 'V', NULL,         2,  'CLASSIFICACAO', 'Classificação'),
  (3005, 302, 1, 'C', NULL,         8,  'BRINCO: ',     'Rótulo brinco'),
  (3006, 302, 2, 'V', NULL,         20, 'BRINCO',       'Brinco'),
  (3007, 303, 1, 'C', NULL,         8,  'CRACHÁ: ',     'Rótulo crachá'),
  (3008, 303, 2, 'V', NULL,         20, 'CRACHA',       'Crachá'),
  (3009, 304, 1, 'C', NULL,         6,  'LOTE: ',       'Rótulo lote'),
  (3010, 304, 2, 'V', '99990',      6,  'LOTE',         'Lote'),
  (3011, 304, 3, 'C', NULL,         7,  'ABATE: ',      'Rótulo abate'),
  (3012, 304, 4, 'V', 'DD/MM/YYYY', 10, 'DATA_ABATE',   'Data de abate'),
  (4001, 401, 1, 'C', NULL,         12, 'COURO  SEQ. ', 'Rótulo'),
  (4002, 401, 2, 'V', '0000',       5,  'SEQUENCIA',    'Sequência'),
  (4003, 402, 1, 'V', '99990',      6,  'LOTE',         'Lote'),
  (4004, 402, 2, 'V', 'DD/MM/YYYY', 11, 'DATA_ABATE',   'Data de abate'),
  (4005, 402, 3, 'V', NULL,         20, 'BRINCO',       'Brinco');

-- Graphics the printers keep in their memory: the company logo and the inspection stamps go with the
-- identification label (layout 1), the hide symbols with the hide label (layout 2). Each file is a ZPL
-- download command (~DG name, total bytes, bytes per row, the image as hexadecimal digits).
INSERT INTO korim_pcp.pacote_grf (id_pacote_grf, descricao) VALUES
  (1, 'Logotipo da empresa'),
  (2, 'Carimbos de inspeção'),
  (3, 'Símbolos do couro');

INSERT INTO korim_pcp.arquivos_grf (id_arquivos_grf, id_pacote_grf, nome_arquivo, arquivo) VALUES
  (1, 1, 'LOGOKOR.GRF', '~DGR:LOGOKOR.GRF,00016,002,FFFF8001BFFDA005A005BFFD8001FFFF'),
  (2, 2, 'SIF.GRF', '~DGR:SIF.GRF,00032,002,07E0181820044002400280018181818181818181400240022004181807E00000'),
  (3, 2, 'SISBOV.GRF', '~DGR:SISBOV.GRF,00016,002,3C3C4242404030300C0C020242423C3C'),
  (4, 3, 'COURO.GRF', '~DGR:COURO.GRF,00008,001,183C7EFFFF7E3C18');

INSERT INTO korim_ven.layout_exp_grf (id_layout_exp, id_pacote_grf) VALUES
  (1, 1), (1, 2),
  (2, 3);

-- The demo's hide labels go to a file: scripts/run puts the absolute path of one under its run
-- folder here (a port is never a relative name); a station with its own printer puts its port here.
UPDATE korim_pec.parametros SET porta_impressao_ponto1_couro = '/tmp/korim-demo-etiqueta-couro.prn'
 WHERE codigo_empresa = 1 AND porta_impressao_ponto1_couro IS NULL;

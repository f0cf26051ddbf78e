-- The demo station identifies the animals by label, and lot 2's order asks for hide labels: every
-- confirm of the demo shift prints the animal's identification label on the workstation's default
-- print queue ("TSPRN") and its hide label on the queue "Couro". scripts/run makes both queues on a
-- private print scheduler, each writing to a file of its run folder.
UPDATE korim_pec.parametros SET metodo_identifica_animal_abate = 'E', porta_impressao_ponto1_couro = 'Couro'
 WHERE codigo_empresa = 1;
UPDATE korim_pec.ordem_compra_gado SET imprimir_etiqueta_couro = 1 WHERE id_ordem_compra_gado = 5513;

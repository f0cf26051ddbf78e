#include "tests/station/janela_estacao.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QTest>

namespace korim::teste {

void JanelaEstacao::TearDown() {
    fecha();
    TesteComBanco::TearDown();
}

void JanelaEstacao::parametros(const QString& atribuicoes) {
    banco.admin(QStringLiteral("INSERT INTO korim_pec.parametros (codigo_empresa) VALUES (1)"));
    if (!atribuicoes.isEmpty())
        banco.admin(
            QStringLiteral("UPDATE korim_pec.parametros SET %1 WHERE codigo_empresa = 1").arg(atribuicoes));
}

void JanelaEstacao::configuracao(const QString& tipoSequencia, int buscarSeq, const QString& codigoPais) {
    banco.admin(QStringLiteral(
                    "INSERT INTO korim.config_korim (id, tipo_sequencia_abate, buscar_seq_rastreabilidade, "
                    "codigo_pais_empresa) VALUES (1, %1, %2, %3)")
                    .arg(tipoSequencia.isNull() ? QStringLiteral("NULL") : u'\'' + tipoSequencia + u'\'')
                    .arg(buscarSeq)
                    .arg(codigoPais));
}

void JanelaEstacao::criaDia(bool empresa2) {
    banco.admin(
        QStringLiteral("INSERT INTO korim_pec.destino_abate (id_destino_abate, sigla, descricao) VALUES (1, "
                       "'UE', 'União Europeia');"
                       "INSERT INTO korim_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, "
                       "data_abate) VALUES (1, 1, CURRENT_DATE);"
                       "INSERT INTO korim_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado, "
                       "codigo_empresa) VALUES (1, 1, 1);"
                       "INSERT INTO korim_pec.item_recebimento_gado (id_item_recebimento_gado, "
                       "id_recebimento_gado, quantidade) VALUES (1, 1, 15);"
                       "INSERT INTO korim_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, numero_lote, "
                       "data, sequencia, id_destino_abate)"
                       "  VALUES (10, 1, 501, CURRENT_DATE, 1, 1), (11, 1, 502, CURRENT_DATE, 2, NULL);"
                       "INSERT INTO korim_pec.lote_abate_curral (id_lote_abate_curral, id_lote_abate, "
                       "id_item_recebimento_gado, curral, quantidade)"
                       "  VALUES (1, 10, 1, 'C01', 10), (2, 11, 1, 'C02', 5);"));
    if (empresa2)
        banco.admin(QStringLiteral(
            "INSERT INTO korim_pec.parametros (codigo_empresa) VALUES (2) ON CONFLICT DO NOTHING;"
            "INSERT INTO korim_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, data_abate) "
            "VALUES (2, 2, CURRENT_DATE);"
            "INSERT INTO korim_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado, "
            "codigo_empresa) VALUES (2, 2, 2);"
            "INSERT INTO korim_pec.item_recebimento_gado (id_item_recebimento_gado, id_recebimento_gado, "
            "quantidade) VALUES (2, 2, 8);"
            "INSERT INTO korim_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, numero_lote, data, "
            "sequencia)"
            "  VALUES (20, 2, 901, CURRENT_DATE, 1);"
            "INSERT INTO korim_pec.lote_abate_curral (id_lote_abate_curral, id_lote_abate, "
            "id_item_recebimento_gado, curral, quantidade)"
            "  VALUES (3, 20, 2, 'C09', 8);"));
}

void JanelaEstacao::registra(int idLote, int sequencia, int empresa) {
    banco.admin(
        QStringLiteral("INSERT INTO korim_pec.registro_abate (id_registro_abate, data_abate, codigo_empresa, "
                       "id_lote_abate, sequencia_abate, numero_brinco) VALUES "
                       "(nextval('korim_pec.sq_registro_abate'), CURRENT_DATE, %1, %2, %3, 'B%3')")
            .arg(empresa)
            .arg(idLote)
            .arg(sequencia));
}

void JanelaEstacao::abre() {
    janela = std::make_unique<TF_PontoControleRastreabilidade1>(*db, dialogos);
    janela->show();
    janela->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(janela.get()));
}

void JanelaEstacao::fecha() {
    if (janela && janela->isVisible())
        janela->close();
    janela.reset();
}

void JanelaEstacao::tecla(int tecla, Qt::KeyboardModifiers modificadores) {
    QWidget* alvo = QApplication::focusWidget();
    if (!alvo || alvo->window() != janela.get())
        alvo = janela.get();
    QTest::keyClick(alvo, Qt::Key(tecla), modificadores);
}

void JanelaEstacao::digita(const QString& texto) {
    for (const QChar c : texto) {
        QWidget* alvo = QApplication::focusWidget();
        if (!alvo || alvo->window() != janela.get())
            alvo = janela.get();
        QTest::keyClick(alvo, c.toLatin1());
    }
}

QString JanelaEstacao::mensagem() const {
    return janela->lblMensagem->text();
}

QColor JanelaEstacao::corMensagem() const {
    return janela->lblMensagem->palette().color(QPalette::WindowText);
}

QStringList JanelaEstacao::destacados() const {
    QStringList nomes;
    for (const QFrame* p : {janela->pnlAtalhoTipificacao, janela->pnlAtalhoBrinco, janela->pnlAtalhoLote,
                            janela->pnlAtalhoCracha, janela->pnlAtalhoSexo, janela->pnlAtalhoIdade,
                            janela->pnlAtalhoRaca, janela->pnlAtalhoDesclassificacao, janela->pnlAtalhoGenero,
                            janela->pnlAtalhoCarimbo, janela->pnlAtalhoQualidade, janela->pnlAtalhoConfirma})
        if (janela->corAtalho(p) == cor::destaque())
            nomes << p->objectName();
    return nomes;
}

} // namespace korim::teste

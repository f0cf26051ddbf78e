/*
 * Sends the checked graphics files to a printer port one by one and reports on each. The click
 * handler takes the list of checked rows, then calls enviar for each, which opens the port, writes
 * the content read from the database and records the sending. Failures travel as exceptions:
 * enviar raises, and the handler logs, counts and goes on with the next file. Both write to the
 * model borrowed from the upload dialog, so the grid shows each status as it changes. The opener
 * must fill sPorta before sending starts.
 */
#include "labels/tf_impressao_grf7_enviar.h"

#include "framework/dialogos.h"
#include "labels/canal_impressora.h"
#include "labels/sql_grf.h"
#include "labels/tabela_marcavel.h"
#include "module/erro.h"
#include "module/global_library.h"
#include "module/nome_estacao.h"
#include "module/nulavel.h"

#include <QAction>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace korim {

namespace {

const QString campoSelecionado = QStringLiteral("SELECIONADO");
const QString campoStatus = QStringLiteral("STATUS");

// Erro carries its message as a QString and is read directly; the text of other exceptions is
// taken as UTF-8 bytes.
QString mensagemDe(const std::exception& e) {
    if (const auto* erro = dynamic_cast<const Erro*>(&e))
        return erro->mensagem();
    return QString::fromUtf8(e.what());
}

// Ends the read of a file's content whatever happens to the file.
struct FechaConsulta {
    Consulta& consulta;
    // Runs on normal exit and when an exception leaves the block, so the prepared query is closed
    // before the next file uses it.
    ~FechaConsulta() { consulta.fechar(); }
};

} // namespace

// The two queries receive only the connection here; their statements are prepared when the first
// file needs them and then reused.
TF_ImpressaoGRF7_Enviar::TF_ImpressaoGRF7_Enviar(TGlobal_Library& db, Dialogos& dialogos,
                                                 TabelaMarcavel& itens, QWidget* parent)
    : TCF_Single_Form7(dialogos, parent), db_(db), Q_GrfItem(itens), Q_ArqGRF(db.DBXConnection()),
      Q_RegistraImpressao(db.DBXConnection()) {
    setObjectName(QStringLiteral("F_ImpressaoGRF7_Enviar"));
    setWindowTitle(QStringLiteral("Selecionar Arquivos"));

    btnConfirmar = new QToolButton(ToolBar1);
    btnConfirmar->setObjectName(QStringLiteral("btnConfirmar"));
    btnConfirmar->setText(QStringLiteral("&Enviar"));
    btnConfirmar->setToolTip(QStringLiteral("Envia .GRF para a Impressora"));
    btnConfirmar->setAutoRaise(true);
    btnConfirmar->setFocusPolicy(Qt::NoFocus);
    btnConfirmar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    btnConfirmar->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    // constFirst needs a toolbar that already has an action, here those of the base class. The new
    // button goes in front of them.
    ToolBar1->insertWidget(ToolBar1->actions().constFirst(), btnConfirmar);
    connect(btnConfirmar, &QToolButton::clicked, this, &TF_ImpressaoGRF7_Enviar::btnConfirmarClick);

    auto* layout = new QVBoxLayout(AreaCliente);
    gridArquivos = new QTableView(AreaCliente);
    gridArquivos->setObjectName(QStringLiteral("gridArquivos"));
    // The grid works on the caller's model, so checks and statuses set here are also seen by the
    // upload dialog.
    gridArquivos->setModel(&Q_GrfItem);
    gridArquivos->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridArquivos->setSelectionMode(QAbstractItemView::SingleSelection);
    gridArquivos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridArquivos->verticalHeader()->setVisible(false);
    gridArquivos->horizontalHeader()->setStretchLastSection(true);
    // The stretch factors 3 and 1 give the grid three times the memo's share of the height.
    layout->addWidget(gridArquivos, 3);

    Memo1 = new QPlainTextEdit(AreaCliente);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    layout->addWidget(Memo1, 1);
    resize(700, 460);
}

void TF_ImpressaoGRF7_Enviar::btnConfirmarClick() {
    protegido([this] {
        Memo1->clear();
        // The rows are fixed before sending starts, because enviar unchecks rows as it goes.
        const QList<int> marcadas = Q_GrfItem.marcadas();
        if (marcadas.isEmpty()) {
            dialogos().mensagem(this, TipoMensagem::aviso, QString(),
                                QStringLiteral("É Necessário selecionar ao menos um arquivo!"));
            return;
        }
        // The station name is obtained once, before the loop. If this raises, no file has been
        // sent yet.
        const QString estacao = NomeEstacaoValidado();
        int falhas = 0;
        // Each click is a new batch, so its first successful opening replaces the port's content
        // again.
        portaIniciada_ = false;
        for (const int linha : marcadas) {
            const QString nome = comoTexto(Q_GrfItem.valor(linha, QStringLiteral("NOME_ARQUIVO")));
            // The try block covers one file, so a failure does not stop the rest. With three files
            // and a port that refuses only the second, the first and third are still sent, falhas
            // ends at 1 and the closing message is the warning.
            try {
                enviar(linha, estacao);
            } catch (const std::exception& e) {
                qWarning("Envio do gráfico %s para a porta %s falhou: %s", qUtf8Printable(nome),
                         qUtf8Printable(sPorta), qUtf8Printable(mensagemDe(e)));
                Memo1->appendPlainText(QStringLiteral("FALHA: ") + mensagemDe(e) +
                                       QStringLiteral(". Arquivo ") + nome);
                Q_GrfItem.setValor(linha, campoStatus, QStringLiteral("Falhou"));
                ++falhas;
            }
        }
        if (Q_GrfItem.linhas() > 0)
            gridArquivos->setCurrentIndex(Q_GrfItem.index(0, 1));
        if (falhas > 0)
            dialogos().mensagem(
                this, TipoMensagem::aviso, QString(),
                QStringLiteral("Procedimento de Envio concluído com falhas, verifique e tente novamente!"));
        else
            dialogos().mensagem(this, TipoMensagem::informacao, QString(),
                                QStringLiteral("Procedimento de Envio concluído!"));
    });
}

// One file: refused port, channel, content, record. A failure of any step raises and is logged by the
// caller; a port that does not open is reported as access denied, with its cause. A failed file stays
// checked.
void TF_ImpressaoGRF7_Enviar::enviar(int linha, const QString& estacao) {
    const QVariant id = Q_GrfItem.valor(linha, QStringLiteral("ID_ARQUIVOS_GRF"));
    const QString nome = comoTexto(Q_GrfItem.valor(linha, QStringLiteral("NOME_ARQUIVO")));

    // This name is refused before a channel is made. The exception is needed besides the message
    // box, because only an exception makes the caller count the file as failed.
    if (sPorta == QStringLiteral("GENERIC")) {
        const QString texto = QStringLiteral("Porta inválida! (") + sPorta + u')';
        dialogos().mensagem(this, TipoMensagem::erro, QString(), texto);
        throw Erro(texto);
    }

    CanalImpressora canal(sPorta, destinoGraficos(sPorta), Codificacao::Utf8);
    try {
        // With three files sent to a port that is a plain file, the first opening replaces its
        // content and the other two append. Replacing each time would leave only the last file.
        canal.abrir(portaIniciada_ ? CanalImpressora::Abertura::Acrescentar
                                   : CanalImpressora::Abertura::Substituir);
    } catch (const ErroCanal& e) {
        // The operator sees why the port refused (no such device, queue stopped, name not a port).
        throw Erro(QStringLiteral("Acesso Negado (") + e.mensagem() + u')');
    }
    // Set only after an opening succeeded: if the first file cannot open the port, the second one
    // still starts it by replacing.
    portaIniciada_ = true;

    {
        // The statement is empty until the first file prepares it; later files only bind another
        // id.
        if (Q_ArqGRF.sql().isEmpty())
            Q_ArqGRF.preparar(sql::conteudoArquivoGrf());
        // Declared before the query is executed, so that a failure while reading or writing also
        // closes it.
        FechaConsulta fecha{Q_ArqGRF};
        Q_ArqGRF.vincular(QStringLiteral("ID_ARQUIVOS_GRF"), QVariant(comoDouble(id)));
        Q_ArqGRF.executar();
        const QString conteudo = Q_ArqGRF.primeiro() ? comoTexto(Q_ArqGRF.valor(0)) : QString();
        canal.escrever(conteudo);
        // Closed before the success line is written, so an error raised by closing makes the file
        // count as failed.
        canal.fechar();
    }
    Memo1->appendPlainText(QStringLiteral("SUCESSO: Arquivo ") + nome + QStringLiteral(" OK!"));
    // The next "&Enviar" takes only rows that are still checked, so a file already sent is not
    // sent twice.
    Q_GrfItem.setValor(linha, campoSelecionado, 0);
    Q_GrfItem.setValor(linha, campoStatus, QStringLiteral("Enviado com sucesso!"));

    // The record comes after the write, so a file whose content could not be written leaves none.
    // Its statement depends on the database dialect and is prepared once, like the content query.
    if (Q_RegistraImpressao.sql().isEmpty())
        Q_RegistraImpressao.preparar(sql::registrarImpressaoGrf(db_.dialeto()));
    Q_RegistraImpressao.vincular(QStringLiteral("id_arquivos_grf"), QVariant(comoDouble(id)));
    Q_RegistraImpressao.vincular(
        QStringLiteral("descricao_pacote"),
        QVariant(comoTexto(Q_GrfItem.valor(linha, QStringLiteral("DESCRICAO_PACOTE")))));
    Q_RegistraImpressao.vincular(QStringLiteral("nome_arquivo"), QVariant(nome));
    Q_RegistraImpressao.vincular(QStringLiteral("estacao_trabalho"), QVariant(estacao));
    Q_RegistraImpressao.vincular(QStringLiteral("porta_impressao"), QVariant(sPorta));
    Q_RegistraImpressao.executar();
}

} // namespace korim

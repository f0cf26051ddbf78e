// The slaughter date, the lot dialog and the board of generated sequences.
#include "station/tf_ponto_controle.h"

#include "framework/dialogos.h"
#include "module/campos_registro.h"
#include "module/global_library.h"
#include "module/nulavel.h"
#include "module/utilitarios_banco.h"
#include "station/lote_sql.h"
#include "station/sequencia_abate.h"
#include "station/tf_ponto_controle_pesquisa_lote.h"

#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <algorithm>

namespace korim {

namespace {

void prepara(Consulta& q, const QString& texto) {
    if (q.sql() != texto)
        q.preparar(texto);
}

QVariant dataSql(const QDate& d) {
    return QVariant(d);
}

QString textoNumero(const QVariant& v) {
    if (ehNumero(v))
        return QString::number(comoInteiro(v));
    return comoTexto(v);
}

} // namespace

QDate TF_PontoControleRastreabilidade1::dataAbate() const {
    return edtDataAbate->date();
}

void TF_PontoControleRastreabilidade1::setDataAbate(const QDate& dia) {
    edtDataAbate->setDate(dia);
}

void TF_PontoControleRastreabilidade1::SelecionaLote() {
    fluxo_.LimpaRegistro();
    fluxo_.LimpaTagRFID();

    // Whatever the dialog's outcome, also when it fails, the lot flags and lists follow.
    auto depois = [this] {
        operacaoTela.selecionouLoteAbate = !ehNulo(RegistroAbate.idLoteAbate);
        if (Parametros.tipo_leitor == TipoLeitor::voltaAoBrinco)
            fluxo_.executaEstado(atalho::brinco);
    };
    auto listas = [this] {
        fluxo_.CarregaGta();
        fluxo_.CarregaValidacoes();
        CarregaGeneros();
        CarregaSequenciasGeradas();
    };
    try {
        {
            TF_PontoControlePesquisaLote dialogo(dialogos(), this);
            prepara(Q_PesquisaLote, sql::pesquisaLote(db_.dialeto()));
            Q_PesquisaLote.vincular(QStringLiteral("DATA_ABATE"), dataSql(dataAbate()));
            Q_PesquisaLote.vincular(QStringLiteral("EMPRESA"),
                                    QVariant(qint32(Parametros.defaultCompany.value_or(0))));
            Q_PesquisaLote.executar();
            dialogo.carrega(Q_PesquisaLote);
            if (dialogos().executar(dialogo) == QDialog::Accepted) {
                const int linha = dialogo.linhaEscolhida();
                const bool temLinha = linha >= 0 && Q_PesquisaLote.query().seek(linha);
                fluxo_.copiaDadosLote(temLinha ? &Q_PesquisaLote : nullptr);
                if (ehNulo(RegistroAbate.idLoteAbate))
                    RegistroAbate.idLoteAbate = QVariant(0);
                fluxo_.CarregaSiglas(RegistroAbate.idLoteAbate);
            }
            Q_PesquisaLote.fechar();
            depois();
        }
    } catch (...) {
        depois();
        listas();
        throw;
    }
    listas();
}

// The board keeps what it has shown: on the same date and company only the registrations newer than
// its top rows are read and put in place, so a confirm late in the day costs a few rows, not the
// whole day. The top rows are read again because another station's registration may commit after a
// newer one.
void TF_PontoControleRastreabilidade1::CarregaSequenciasGeradas() {
    if (pnlSequenciaGerada->isHidden())
        return;
    constexpr int margem = 20;
    QStandardItemModel* m = modeloSequenciaGerada_;
    const QDate dia = dataAbate();
    const qint32 empresa = qint32(Parametros.defaultCompany.value_or(0));
    const bool mesmoDia = m->property("carregado").toBool() && m->property("data").toDate() == dia &&
                          m->property("empresa").toInt() == empresa;
    if (!mesmoDia)
        m->removeRows(0, m->rowCount());
    auto idDaLinha = [m](int linha) { return m->item(linha, 0)->data(Qt::UserRole).toLongLong(); };
    const int revistas = std::min(m->rowCount(), margem);
    const qint64 apos = revistas > 0 ? idDaLinha(revistas - 1) : 0;

    Consulta& q = Q_SequenciaGerada;
    prepara(q, sql::sequenciaGerada());
    q.vincular(QStringLiteral("data_abate"), dataSql(dia));
    q.vincular(QStringLiteral("codigo_empresa"), QVariant(empresa));
    q.vincular(QStringLiteral("apos"), QVariant(apos));
    q.executar();
    static const char16_t* const colunas[] = {u"SEQUENCIA_ABATE", u"NUMERO_LOTE",     u"NUMERO_BRINCO",
                                              u"SIGLA",           u"IDADE_DESCRICAO", u"SEXO"};
    // Rows come newest first; `linha` walks down the board alongside them.
    int linha = 0;
    int inseridas = 0;
    while (q.proximo()) {
        const qint64 id = comoInteiro(q.valor(QStringLiteral("ID_REGISTRO_ABATE")));
        while (linha < m->rowCount() && idDaLinha(linha) > id)
            ++linha;
        if (linha < m->rowCount() && idDaLinha(linha) == id)
            continue;
        QList<QStandardItem*> itens;
        for (const char16_t* c : colunas)
            itens << new QStandardItem(textoNumero(q.valor(QString::fromUtf16(c))));
        itens.front()->setData(id, Qt::UserRole);
        m->insertRow(linha, itens);
        ++inseridas;
    }
    q.fechar();
    m->setProperty("data", dia);
    m->setProperty("empresa", empresa);
    m->setProperty("carregado", true);
    // New rows land among the top ones read again.
    ajustaColunasQuadro(mesmoDia ? revistas + inseridas : m->rowCount(), mesmoDia);
}

void TF_PontoControleRastreabilidade1::AjustaQuadroSequencias() {
    if (Parametros.exibi_quadro_sequencia_gerada) {
        pnlSequenciaGerada->setVisible(true);
        ajustaAoEcra();
        // Shown again: read the whole day.
        modeloSequenciaGerada_->setProperty("carregado", false);
        CarregaSequenciasGeradas();
    } else {
        pnlSequenciaGerada->setVisible(false);
        ajustaAoEcra();
    }
}

} // namespace korim

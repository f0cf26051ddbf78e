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
#include <iterator>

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

// The board lists what the database holds for the date and company without reading the whole day on
// each confirm. Its top rows are read again (another station's registration may commit after a newer
// one, or be deleted when its first label fails) and set right: rows gone removed, changed ones
// refreshed, new ones put in place. The rows below them are read again only when their count or the
// sum of their digests, which the server computes, differs from what the board holds.
void TF_PontoControleRastreabilidade1::CarregaSequenciasGeradas() {
    if (pnlSequenciaGerada->isHidden())
        return;
    constexpr int margem = 20;
    constexpr int papelId = Qt::UserRole;
    constexpr int papelResumo = Qt::UserRole + 1;
    QStandardItemModel* m = modeloSequenciaGerada_;
    const QDate dia = dataAbate();
    const qint32 empresa = qint32(Parametros.defaultCompany.value_or(0));
    bool mesmoDia = m->property("carregado").toBool() && m->property("data").toDate() == dia &&
                    m->property("empresa").toInt() == empresa;
    auto idDaLinha = [m](int linha) { return m->item(linha, 0)->data(papelId).toLongLong(); };
    auto resumoDaLinha = [m](int linha) { return m->item(linha, 0)->data(papelResumo).toLongLong(); };
    const int revistas = std::min(m->rowCount(), margem);
    qint64 apos = mesmoDia && revistas > 0 ? idDaLinha(revistas - 1) : 0;

    if (apos > 0) {
        qint64 quantidade = 0;
        qint64 resumo = 0;
        for (int linha = revistas - 1; linha < m->rowCount(); ++linha) {
            ++quantidade;
            resumo += resumoDaLinha(linha);
        }
        Consulta& r = Q_ResumoSequenciaGerada;
        FechaConsultaAoSair fechaResumo(r);
        prepara(r, sql::resumoSequenciasGeradas(db_.dialeto()));
        r.vincular(QStringLiteral("data_abate"), dataSql(dia));
        r.vincular(QStringLiteral("codigo_empresa"), QVariant(empresa));
        r.vincular(QStringLiteral("ate"), QVariant(apos));
        r.executar();
        const bool iguais = r.proximo() && comoInteiro(r.valor(QStringLiteral("QUANTIDADE"))) == quantidade &&
                            comoInteiro(r.valor(QStringLiteral("RESUMO"))) == resumo;
        if (!iguais) {
            mesmoDia = false;
            apos = 0;
        }
    }
    if (!mesmoDia)
        m->removeRows(0, m->rowCount());

    Consulta& q = Q_SequenciaGerada;
    FechaConsultaAoSair fecha(q);
    prepara(q, sql::sequenciaGerada(db_.dialeto()));
    q.vincular(QStringLiteral("data_abate"), dataSql(dia));
    q.vincular(QStringLiteral("codigo_empresa"), QVariant(empresa));
    q.vincular(QStringLiteral("apos"), QVariant(apos));
    q.executar();
    static const char16_t* const colunas[] = {u"SEQUENCIA_ABATE", u"NUMERO_LOTE",     u"NUMERO_BRINCO",
                                              u"SIGLA",           u"IDADE_DESCRICAO", u"SEXO"};
    // Rows come newest first; `linha` walks down the board alongside them.
    int linha = 0;
    int lidas = 0;
    while (q.proximo()) {
        ++lidas;
        const qint64 id = comoInteiro(q.valor(QStringLiteral("ID_REGISTRO_ABATE")));
        const qint64 resumo = comoInteiro(q.valor(QStringLiteral("RESUMO")));
        // A row above this one that was not read again is no longer in the database.
        while (linha < m->rowCount() && idDaLinha(linha) > id)
            m->removeRow(linha);
        if (linha < m->rowCount() && idDaLinha(linha) == id) {
            if (resumoDaLinha(linha) != resumo) {
                for (int c = 0; c < int(std::size(colunas)); ++c)
                    m->item(linha, c)->setText(textoNumero(q.valor(QString::fromUtf16(colunas[c]))));
                m->item(linha, 0)->setData(resumo, papelResumo);
            }
            ++linha;
            continue;
        }
        QList<QStandardItem*> itens;
        for (const char16_t* c : colunas)
            itens << new QStandardItem(textoNumero(q.valor(QString::fromUtf16(c))));
        itens.front()->setData(id, papelId);
        itens.front()->setData(resumo, papelResumo);
        m->insertRow(linha, itens);
        ++linha;
    }
    while (linha < m->rowCount() && idDaLinha(linha) > apos)
        m->removeRow(linha);
    m->setProperty("data", dia);
    m->setProperty("empresa", empresa);
    m->setProperty("carregado", true);
    // Only the rows read again may be new or changed.
    ajustaColunasQuadro(mesmoDia ? lidas : m->rowCount(), mesmoDia);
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

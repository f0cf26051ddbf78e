// The slaughter date, the lot (chosen in the dialog or taken from the schedule) and the sequence.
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

void TF_PontoControleRastreabilidade1::setDataAbate(const QDate& data) {
    edtDataAbate->setDate(data);
}

bool TF_PontoControleRastreabilidade1::loteEncerrado() const {
    const TRegistroAbate& r = RegistroAbate;
    return ehNumero(r.quantidadeCbAbatidaLote) && ehNumero(r.quantidadeCbLote) &&
           comoDouble(r.quantidadeCbAbatidaLote) >= comoDouble(r.quantidadeCbLote);
}

bool TF_PontoControleRastreabilidade1::loteComSaldo() const {
    const TRegistroAbate& r = RegistroAbate;
    return ehNumero(r.quantidadeCbAbatidaLote) && ehNumero(r.quantidadeCbLote) &&
           comoDouble(r.quantidadeCbAbatidaLote) < comoDouble(r.quantidadeCbLote);
}

void TF_PontoControleRastreabilidade1::copiaDadosLote(const Consulta* q) {
    auto col = [q](const char16_t* nome) { return q ? q->valor(QString::fromUtf16(nome)) : QVariant(); };
    TRegistroAbate& r = RegistroAbate;
    r.idOrdemCompraGado = col(u"ID_ORDEM_COMPRA_GADO");
    r.idLoteAbate = col(u"ID_LOTE_ABATE");
    r.numeroLoteAbate = col(u"NUMERO_LOTE");
    r.quantidadeCbLote = col(u"QUANTIDADE_CABECAS");
    r.quantidadeCbAbatidaLote = col(u"QUANTIDADE_CABECAS_ABATIDAS");
    r.sequenciaLote = col(u"SEQUENCIA_LOTE");
    r.destino.siglaDestinoAbate = col(u"SIGLA_DESTINO_REBAIXADA");
    r.destino.siglaDestinoRebaixada = r.destino.siglaDestinoAbate;
    r.destino.exigenciaCronologia = col(u"EXIGENCIA_CRONOLOGIA");
    r.destino.mesMinimoCronologia = col(u"MES_MININO_CRONOLOGIA");
    r.destino.mesMaximoCronologia = col(u"MES_MAXIMO_CRONOLOGIA");
    r.destino.motivoDesclassCronologia = col(u"MOTIVO_DESCLASS_CRONOLOGIA");
    r.qtdeMachoRecebimento = col(u"QTDE_MACHO");
    r.qtdeFemeaRecebimento = col(u"QTDE_FEMEA");
    r.ImprimirEtiquetaCouro = static_cast<qint32>(comoInteiro(col(u"IMPRIMIR_ETIQUETA_COURO")));
    pnlEtiquetaCouro->setVisible(r.ImprimirEtiquetaCouro == 1);
    anotarCampoRegistro(kCampoLote, textoNumero(r.idLoteAbate));
}

void TF_PontoControleRastreabilidade1::limpaDadosLote() {
    copiaDadosLote(nullptr);
}

void TF_PontoControleRastreabilidade1::atualizaRotulosLote() {
    const TRegistroAbate& r = RegistroAbate;
    lblDescricaoLote->setText(textoNumero(r.sequenciaLote));
    lblDescricaoQtd->setText(textoNumero(r.quantidadeCbAbatidaLote) + QStringLiteral(" - ") +
                             textoNumero(r.quantidadeCbLote));
    lblDescricaoDestino->setText(comoTexto(r.destino.siglaDestinoRebaixada));
}

void TF_PontoControleRastreabilidade1::SelecionaLote() {
    LimpaRegistro();
    LimpaTagRFID();

    // Whatever the dialog's outcome, also when it fails, the lot flags and lists follow.
    auto depois = [this] {
        operacaoTela.selecionouLoteAbate = !ehNulo(RegistroAbate.idLoteAbate);
        if (igual(Parametros.tipo_leitor, QVariant(QStringLiteral("L"))))
            executaEstado(atalho::brinco);
    };
    auto listas = [this] {
        CarregaGta();
        CarregaValidacoes();
        CarregaGeneros();
        CarregaSequenciasGeradas();
    };
    try {
        {
            TF_PontoControlePesquisaLote dialogo(dialogos(), this);
            prepara(Q_PesquisaLote, sql::pesquisaLote(db_.dialeto()));
            Q_PesquisaLote.vincular(QStringLiteral("DATA_ABATE"), dataSql(dataAbate()));
            Q_PesquisaLote.vincular(QStringLiteral("EMPRESA"),
                                    QVariant(qint32(comoInteiro(Parametros.defaultCompany))));
            Q_PesquisaLote.executar();
            dialogo.carrega(Q_PesquisaLote);
            if (dialogos().executar(dialogo) == QDialog::Accepted) {
                const int linha = dialogo.linhaEscolhida();
                const bool temLinha = linha >= 0 && Q_PesquisaLote.query().seek(linha);
                copiaDadosLote(temLinha ? &Q_PesquisaLote : nullptr);
                if (ehNulo(RegistroAbate.idLoteAbate))
                    RegistroAbate.idLoteAbate = QVariant(0);
                CarregaSiglas(RegistroAbate.idLoteAbate);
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

void TF_PontoControleRastreabilidade1::LoteAutomaticoEscala() {
    LimpaRegistro();
    LimpaTagRFID();

    const qint64 empresa = comoInteiro(Parametros.defaultCompany);
    Consulta& q = Q_LoteAbateAutomaticoEscala;
    prepara(q, sql::loteAbateAutomaticoEscala(db_.dialeto()));
    q.vincular(QStringLiteral("EMPRESA"), QVariant(qint32(empresa)));
    q.vincular(QStringLiteral("DATA_ABATE"), dataSql(dataAbate()));
    q.vincular(QStringLiteral("EMPRESA_SEQUENCIA"),
               QVariant(qint32(empresaDaNumeracao(Parametros.tipo_sequencia_abate, empresa))));
    q.executar();

    // Lots without pens hold no numbers of the schedule.
    std::vector<qint64> quantidades;
    std::vector<int> linhas;
    qint64 sequenciaLida = 0;
    for (int linha = 0; q.proximo(); ++linha) {
        sequenciaLida = comoInteiro(q.valor(QStringLiteral("SEQUENCIA_LIDA")));
        const QVariant quantidade = q.valor(QStringLiteral("QUANTIDADE_CABECAS"));
        if (ehNulo(quantidade))
            continue;
        quantidades.push_back(comoInteiro(quantidade));
        linhas.push_back(linha);
    }
    const int achado = loteDaSequencia(faixasDaEscala(quantidades), sequenciaLida);
    if (achado >= 0 && q.query().seek(linhas[achado])) {
        copiaDadosLote(&q);
        CarregaSiglas(RegistroAbate.idLoteAbate);
    } else {
        limpaDadosLote();
        RegistroAbate.ImprimirEtiquetaCouro = 0;
        pnlEtiquetaCouro->setVisible(false);
    }
    q.fechar();

    operacaoTela.selecionouLoteAbate = !ehNulo(RegistroAbate.idLoteAbate);
    if (operacaoTela.selecionouLoteAbate) {
        CarregaGta();
        CarregaGeneros();
        CarregaValidacoes();
    }
}

void TF_PontoControleRastreabilidade1::AtualizaLote() {
    if (operacaoTela.selecionouLoteAbate) {
        Consulta& q = Q_LoteAbate;
        prepara(q, sql::loteAbate(db_.dialeto()));
        q.vincular(QStringLiteral("ID_LOTE_ABATE"), RegistroAbate.idLoteAbate);
        q.executar();
        if (q.proximo())
            copiaDadosLote(&q);
        q.fechar();
        CarregaGeneros();
        atualizaRotulosLote();
    }
    CarregaGta();
    CarregaValidacoes();
}

void TF_PontoControleRastreabilidade1::CalculaSequencia() {
    const qint64 empresa = comoInteiro(Parametros.defaultCompany);
    qint64 sequencia = 0;
    if (modoSequencia(Parametros.buscaSequenciaRastreabilidade, Parametros.tipo_sequencia_abate) ==
        ModoSequencia::FaixaDoLote) {
        Consulta& q = Q_SeqLote;
        prepara(q, sql::seqLote());
        q.vincular(QStringLiteral("DATA"), dataSql(dataAbate()));
        q.vincular(QStringLiteral("CODIGO_EMPRESA"), QVariant(qint32(empresa)));
        q.executar();
        std::vector<qint64> quantidades;
        int escolhido = -1;
        qint64 lidaNoLote = 0;
        while (q.proximo()) {
            quantidades.push_back(comoInteiro(q.valor(QStringLiteral("QUANTIDADE"))));
            if (escolhido < 0 && igual(q.valor(QStringLiteral("ID_LOTE_ABATE")), RegistroAbate.idLoteAbate)) {
                escolhido = int(quantidades.size()) - 1;
                lidaNoLote = comoInteiro(q.valor(QStringLiteral("SEQ_LIDA_LOTE")));
            }
        }
        q.fechar();
        // A lot missing from the day's schedule reads as no range and no registration.
        const qint64 inicio = escolhido >= 0 ? faixasDaEscala(quantidades)[escolhido].minima : 0;
        sequencia = escolhido >= 0 ? proximaSequenciaDoLote(lidaNoLote, inicio) : 0;
    } else {
        Consulta& q = Q_SeqGlobal;
        prepara(q, sql::seqGlobal());
        q.vincular(QStringLiteral("DATA"), dataSql(dataAbate()));
        q.vincular(QStringLiteral("CODIGO_EMPRESA"),
                   QVariant(qint32(empresaDaNumeracao(Parametros.tipo_sequencia_abate, empresa))));
        q.executar();
        const qint64 maior = q.proximo() ? comoInteiro(q.valor(QStringLiteral("SEQUENCIAL_ABATE"))) : 0;
        q.fechar();
        sequencia = proximaSequenciaDaData(maior);
    }
    RegistroAbate.sequenciaAbate = QVariant(double(sequencia));
    if (igual(LeConfiguracao(db_, QStringLiteral("codigo_pais_empresa")), QVariant(5860)))
        RegistroAbate.numeroBrinco = QVariant(QString::number(sequencia));
    lblDescricaoSeqAbate->setText(QString::number(sequencia));
    anotarCampoRegistro(kCampoSequencia, QString::number(sequencia));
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
    const QDate data = dataAbate();
    const qint32 empresa = qint32(comoInteiro(Parametros.defaultCompany));
    const bool mesmoDia = m->property("carregado").toBool() && m->property("data").toDate() == data &&
                          m->property("empresa").toInt() == empresa;
    if (!mesmoDia)
        m->removeRows(0, m->rowCount());
    auto idDaLinha = [m](int linha) { return m->item(linha, 0)->data(Qt::UserRole).toLongLong(); };
    const int revistas = std::min(m->rowCount(), margem);
    const qint64 apos = revistas > 0 ? idDaLinha(revistas - 1) : 0;

    Consulta& q = Q_SequenciaGerada;
    prepara(q, sql::sequenciaGerada());
    q.vincular(QStringLiteral("data_abate"), dataSql(data));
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
    m->setProperty("data", data);
    m->setProperty("empresa", empresa);
    m->setProperty("carregado", true);
    // New rows land among the top ones read again.
    ajustaColunasQuadro(mesmoDia ? revistas + inseridas : m->rowCount(), mesmoDia);
}

void TF_PontoControleRastreabilidade1::AjustaQuadroSequencias() {
    if (igual(Parametros.exibi_quadro_sequencia_gerada, QVariant(1))) {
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

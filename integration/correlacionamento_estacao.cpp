#include "integration/correlacionamento_estacao.h"

#include "integration/consultas_conexao.h"
#include "integration/fmx_autenticacao.h"
#include "integration/fmx_ecotrace.h"
#include "integration/texto_banco.h"
#include "module/dialeto.h"
#include "module/erro.h"
#include "module/global_library.h"
#include "module/nulavel.h"

#include <QDateTime>

namespace korim {

namespace {

const QString NomeApi = QStringLiteral("ECOTRACE");

QVariant comoFlutuante(const QVariant& v) {
    return ehNulo(v) ? QVariant(QMetaType::fromType<double>()) : QVariant(comoDouble(v));
}

// What keeps the correlation row from being reported, as the operator is told it; empty when the
// row holds what the service needs. The state registration and the invoices may be empty.
QString recusaDoRelato(const Consulta& q, bool temLinha, const QVariant& idLoteAbate,
                       const QVariant& idRegistroAbate) {
    if (!temLinha)
        return QStringLiteral(
                   "Registro de abate %1 não encontrado no lote de abate %2: correlacionamento não "
                   "enviado!")
            .arg(comoInteiro(idRegistroAbate))
            .arg(comoInteiro(idLoteAbate));
    const auto coluna = [&q](const char* nome) { return q.valor(QString::fromLatin1(nome)); };
    const QString lote = QStringLiteral("Lote ") + comoTexto(coluna("id_escala_abate"));
    const QString naoEnviado = QStringLiteral(": correlacionamento não enviado, chame o supervisor!");
    if (ehNulo(coluna("id_ordem_compra")))
        return lote + QStringLiteral(" sem ordem de compra") + naoEnviado;
    if (ehNulo(coluna("quantidade_lote")))
        return lote + QStringLiteral(" sem currais") + naoEnviado;
    if (!comoTexto(coluna("st_forn_cpf_cnpj")).trimmed().isEmpty())
        return QString();
    const QString ordem = QStringLiteral(" (ordem de compra %1)").arg(comoInteiro(coluna("id_ordem_compra")));
    if (ehNulo(coluna("id_propriedade_rural")) && ehNulo(coluna("id_fornecedor")))
        return lote + ordem + QStringLiteral(" sem propriedade rural nem fornecedor para o CPF/CNPJ") +
               naoEnviado;
    return lote + ordem + QStringLiteral(" sem CPF/CNPJ da propriedade rural nem do fornecedor") + naoEnviado;
}

} // namespace

QString TCorrelacionamentoEstacao::sqlTestaMetodo() {
    return QStringLiteral("select id_integracao_api from korim_mat.integracao_api where nome = 'ECOTRACE'");
}

QString TCorrelacionamentoEstacao::sqlCorrelacionamento(const Dialeto& d) {
    // The lowest sequence is taken over every registration of the lot, in a subquery of its own so
    // that the statement reads only the registration's row: a window over the lot made every confirm
    // build every row of the lot so far, each with its invoice numbers. CONCAT reads a missing lot
    // sequence as empty on both servers. Only the registration and its lot make the row: the species
    // is in no field of the report (a station that does not ask for the genus registers none), and
    // the order, its property and supplier and the lot's pens are outer joins, so that what is
    // missing is seen and told instead of the row vanishing into an empty report.
    return QStringLiteral(
               "select x.data_abate, x.st_forn_cpf_cnpj, x.st_forn_ie, x.forn_nfs, x.nr_lote_abate,\n"
               "       x.nr_sequencial, x.nr_sequencial_final, x.id_escala_abate, x.id_registro_abate,\n"
               "       x.id_ordem_compra, x.id_propriedade_rural, x.id_fornecedor, x.quantidade_lote\n"
               "  from (select r.data_abate,\n"
               "               nvl(p.cnpj_propriedade, f.cpf_cnpj) st_forn_cpf_cnpj,\n"
               "               nvl(p.inscricao_produtor, f.rg_inscricao) st_forn_ie,\n"
               "               ") +
           d.funcao(QStringLiteral("korim_pec.pkg_nota_fiscal_produtor.CONCATENA_NOTA_PRODUTOR"),
                    QStringLiteral("l.id_ordem_compra_gado")) +
           QStringLiteral(
               " forn_nfs,\n"
               "               concat(concat(l.id_ordem_compra_gado, '-'), l.sequencia) nr_lote_abate,\n"
               "               r.sequencia_abate nr_sequencial,\n"
               "               (select min(rl.sequencia_abate)\n"
               "                  from korim_pec.registro_abate rl\n"
               "                 where rl.id_lote_abate = :id_lote_abate_2) + l.quantidade - 1 "
               "nr_sequencial_final,\n"
               "               l.sequencia id_escala_abate,\n"
               "               r.id_registro_abate,\n"
               "               o.id_ordem_compra_gado id_ordem_compra,\n"
               "               p.id_propriedade_rural,\n"
               "               f.id_entidade id_fornecedor,\n"
               "               l.quantidade quantidade_lote\n"
               "          from korim_pec.registro_abate r\n"
               "         inner join (select la.id_lote_abate, la.id_ordem_compra_gado, la.numero_lote, "
               "la.sequencia,\n"
               "                            sum(lc.quantidade) quantidade\n"
               "                       from korim_pec.lote_abate la\n"
               "                       left join korim_pec.lote_abate_curral lc on lc.id_lote_abate = "
               "la.id_lote_abate\n"
               "                      where la.id_lote_abate = :id_lote_abate_1\n"
               "                      group by la.id_lote_abate, la.id_ordem_compra_gado, la.numero_lote, "
               "la.sequencia) l\n"
               "            on l.id_lote_abate = r.id_lote_abate\n"
               "          left join korim_pec.ordem_compra_gado o on o.id_ordem_compra_gado = "
               "l.id_ordem_compra_gado\n"
               "          left join korim_pec.propriedade_rural p on p.id_propriedade_rural = "
               "o.id_propriedade_rural\n"
               "          left join korim_ven.entidade f on f.id_entidade = o.id_entidade\n"
               "         where r.id_lote_abate = :id_lote_abate_2) x\n"
               " where x.id_registro_abate = :id_registro_abate");
}

QString TCorrelacionamentoEstacao::identificador(const QString& nrLoteAbate, qint64 nrSequencial) {
    return QStringLiteral("Lote %1 - Sequêncial %2").arg(nrLoteAbate).arg(nrSequencial);
}

int TCorrelacionamentoEstacao::portaDaUrl(const QString& porta) {
    bool ok = false;
    const int numero = porta.trimmed().toInt(&ok);
    if (!ok)
        throw Erro(QStringLiteral("'%1' não é um valor inteiro válido").arg(porta));
    return numero;
}

TCorrelacionamentoEstacao::TCorrelacionamentoEstacao(TGlobal_Library& db)
    : Q_TestaMetodo(db.DBXConnection()), Q_Correlacionamento(db.DBXConnection()), db_(db) {
    Q_TestaMetodo.preparar(sqlTestaMetodo());
    Q_Correlacionamento.preparar(sqlCorrelacionamento(db.dialeto()));
}

bool TCorrelacionamentoEstacao::TestaMetodo() {
    if (!Q_TestaMetodo.ativa()) {
        Q_TestaMetodo.executar();
        temLinha_ = Q_TestaMetodo.primeiro();
    }
    return temLinha_;
}

void TCorrelacionamentoEstacao::FechaTestaMetodo() {
    Q_TestaMetodo.fechar();
    temLinha_ = false;
}

void TCorrelacionamentoEstacao::IntegraCorrelacionamentoEcoTrace(const QVariant& defaultCompany,
                                                                 const QVariant& idLoteAbate,
                                                                 const QVariant& idRegistroAbate) {
    const int empresa = static_cast<int>(comoInteiro(defaultCompany));
    const QSqlDatabase conexao = db_.DBXConnection();
    const TFMXAutenticacao credenciais(conexao, empresa, NomeApi, 0);
    const int porta = portaDaUrl(credenciais.PORTA());

    TFMXEcoTrace cliente(credenciais.HOST(), porta);
    cliente.setCodigoEmpresaAutenticacao(empresa);
    cliente.setSQLConexao(conexao);

    // The registration is not committed yet: this connection is the one that sees it.
    ultimoRelato_.reset();
    Q_Correlacionamento.fechar();
    FechaConsultaAoSair fecha(Q_Correlacionamento);
    Q_Correlacionamento.vincular(QStringLiteral("id_lote_abate_1"), comoFlutuante(idLoteAbate));
    Q_Correlacionamento.vincular(QStringLiteral("id_lote_abate_2"), comoFlutuante(idLoteAbate));
    Q_Correlacionamento.vincular(QStringLiteral("id_registro_abate"), comoFlutuante(idRegistroAbate));
    Q_Correlacionamento.executar();
    const bool temLinha = Q_Correlacionamento.primeiro();
    const QString nome =
        temLinha ? identificador(comoTexto(Q_Correlacionamento.valor(QStringLiteral("nr_lote_abate"))),
                                 comoInteiro(Q_Correlacionamento.valor(QStringLiteral("nr_sequencial"))))
                 : QStringLiteral("Registro de abate %1").arg(comoInteiro(idRegistroAbate));

    // A report without the supplier's document or the lot's numbers would be taken by the service
    // as an empty correlation: nothing is sent, and the refusal stays in the log.
    const QString recusa = recusaDoRelato(Q_Correlacionamento, temLinha, idLoteAbate, idRegistroAbate);
    if (!recusa.isEmpty()) {
        qWarning("Correlacionamento do registro de abate %lld não enviado: %s",
                 static_cast<long long>(comoInteiro(idRegistroAbate)), qUtf8Printable(recusa));
        gravaEntradaLog(nome, QStringLiteral("Falha na Execução"),
                        QStringLiteral("Problema com a geração do JSON em EnviaCorrelacionamentoAbateMETODO"),
                        recusa);
        throw CorrelacionamentoRecusado(recusa);
    }

    cliente.setIdentificador(nome);
    if (cliente.EnviaCorrelacionamentoAbateEcotraceMETODO(&Q_Correlacionamento))
        ultimoRelato_ = Relato{idRegistroAbate, cliente.Identificador(), cliente.CorrelacionamentoEnviado()};
}

void TCorrelacionamentoEstacao::RegistraExclusaoRelatada(const QVariant& idRegistroAbate) noexcept {
    if (!ultimoRelato_ || !igual(ultimoRelato_->idRegistroAbate, idRegistroAbate))
        return;
    gravaEntradaLog(
        ultimoRelato_->identificador, QStringLiteral("Registro Excluído"), ultimoRelato_->enviado,
        QStringLiteral("Registro de abate %1 excluído depois que o serviço aceitou o correlacionamento "
                       "(a etiqueta de identificação falhou): conciliar com o serviço.")
            .arg(comoInteiro(idRegistroAbate)));
    ultimoRelato_.reset();
}

void TCorrelacionamentoEstacao::gravaEntradaLog(const QString& identificador, const QString& situacao,
                                                const QString& enviado, const QString& mensagem) noexcept {
    try {
        // The log procedure writes through a link of its own: the entry outlives a rollback.
        const QSqlDatabase conexao = db_.DBXConnection();
        Consulta log(conexao);
        log.preparar(TFMXEcoTrace::sqlLogIntegracao(db_.dialeto()));
        log.vincular(QStringLiteral("id_integracao_recurso"), 0);
        log.vincular(QStringLiteral("datahora"),
                     QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy  HH:mm:ss")));
        log.vincular(QStringLiteral("identificador"), textoSeguroParaBanco(identificador));
        log.vincular(QStringLiteral("chave"), 0);
        log.vincular(QStringLiteral("situacao"), situacao);
        log.vincular(QStringLiteral("json_envio"), textoSeguroParaBanco(enviado));
        log.vincular(QStringLiteral("json_retorno"), QVariant(QMetaType::fromType<QString>()));
        log.vincular(QStringLiteral("mensagem_retorno"), textoSeguroParaBanco(mensagem));
        log.executar();
    } catch (const std::exception& e) {
        qWarning("Entrada do log de integração não gravada (%s: %s): %s", qUtf8Printable(situacao),
                 qUtf8Printable(mensagem), e.what());
    }
}

} // namespace korim

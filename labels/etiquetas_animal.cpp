/*
 * Prints the two labels of a slaughtered animal, identification and hide, for a first print, a
 * reprint of the day's last animal or a second copy by sequence number. Each entry point settles
 * which registration to use, from the caller's record or a query chosen by the reprint flags, and
 * hands its key and badge to a common print step. That step checks the layout, builds the
 * parameters and prints by template or by fields. The flags live in the caller's object: each
 * entry point clears both mode flags and its own request flag when it ends.
 */
#include "labels/etiquetas_animal.h"

#include "framework/dialogos.h"
#include "labels/canal_impressora.h"
#include "labels/etiqueta_zpl.h"
#include "labels/layout_campos.h"
#include "module/erro.h"
#include "module/global_library.h"
#include "module/nulavel.h"
#include "module/utilitarios_banco.h"

#include <QDateTime>

namespace korim {

namespace sql {

namespace {
// The condition completes the where clause, so it has to begin with "and".
QString registroComLote(const QString& condicao) {
    return QStringLiteral("select rr.*, oc.imprimir_etiqueta_couro \n"
                          "  from korim_pec.registro_abate rr, korim_pec.lote_abate la, "
                          "korim_pec.ordem_compra_gado oc \n"
                          " where la.id_lote_abate = rr.id_lote_abate \n"
                          "   and oc.id_ordem_compra_gado = la.id_ordem_compra_gado \n"
                          "   and rr.data_abate = :data_abate \n"
                          "   and rr.codigo_empresa = :codigo_empresa \n") +
           condicao;
}
} // namespace

QString ultimaEtiqueta() {
    // The subselect repeats date and company so that the highest sequence is taken from that day
    // and company alone. With no registration max is null, the comparison holds for no row and the
    // result is empty.
    return registroComLote(
        QStringLiteral("   and rr.sequencia_abate = (select max(r.sequencia_abate) \n"
                       "                               from korim_pec.registro_abate r \n"
                       "                              where r.data_abate = :data_abate \n"
                       "                                and r.codigo_empresa = :codigo_empresa) "));
}

QString segundaVia() {
    return registroComLote(QStringLiteral("   and rr.sequencia_abate = :sequencia_abate "));
}

QString excluirRegistroAbate() {
    return QStringLiteral(
        "delete from korim_pec.registro_abate where id_registro_abate = :id_registro_abate");
}

} // namespace sql

namespace {

const QString caminhoParametros = QStringLiteral(
    "\"Parâmetros Compra de Gado\" - Aba \"Abate\" - \"Rastreabilidade\" - \"Ponto de Controle\" - Campo ");

QString avisoSemLayout(bool couro) {
    return QStringLiteral("É necessário informar o layout a ser impresso no programa ") + caminhoParametros +
           (couro ? QStringLiteral("\"Layout\" em \"Imprimir Etiqueta Rastreabilidade Couro ")
                  : QStringLiteral("\"Layout Etiqueta Identificação!"));
}

QString avisoLayoutInativo(const QString& chave) {
    return QStringLiteral("O Layout (") + chave +
           QStringLiteral(
               ") parametrizado nos Parâmetros de Compra Gado, encontrasse \"Inativo\", alterar o Layout "
               "no cadastro de Parâmetros de Compra Gado!");
}

QString avisoSemSql(bool couro, const QString& chave) {
    return QStringLiteral("É necessário informar o SQL para o Layout ") + chave +
           QStringLiteral(", informado em: ") + caminhoParametros +
           (couro ? QStringLiteral("\"Layout\" em \"Imprimir Etiqueta Rastreabilidade Couro!")
                  : QStringLiteral("\"Layout Etiqueta Identificação!"));
}

QString avisoLoteSemCouro(const QString& sequencia) {
    return QStringLiteral("Atenção! Animal sequência ") + sequencia +
           QStringLiteral(" não pertence a um Lote com Impressão de Etiqueta do Couro Ativa!");
}

QString mensagemDe(const std::exception& e) {
    // An Erro has its message as text and a silent abort gets a fixed one; other exceptions carry
    // bytes in the local encoding, which must be decoded.
    if (const auto* erro = dynamic_cast<const Erro*>(&e))
        return erro->mensagem();
    if (dynamic_cast<const AbortoSilencioso*>(&e))
        return EtiquetasAnimal::textoOperacaoAbortada();
    return QString::fromLocal8Bit(e.what());
}

// The technical line of a failed print: the message, and the port's cause when the channel gave one.
QString tecnicaDe(const std::exception& e) {
    // Tested first because ErroImpressora is also an Erro: mensagemDe would give its message and
    // lose the port's cause.
    if (const auto* erro = dynamic_cast<const ErroImpressora*>(&e))
        return erro->mensagemComCausa();
    return mensagemDe(e);
}

} // namespace

// Builds one parameter for each name the layout's statement declares, so the layout decides which
// of the four values it uses. Names are compared in upper case but kept as written: a declared
// "cracha" is matched as CRACHA and stored as "cracha".
ComandoEtiqueta comandoEtiquetaAnimal(const QString& sql, const QVariant& idRegistroAbate,
                                      const QVariant& cracha, const QDate& dataAbate,
                                      const QVariant& empresa) {
    ComandoEtiqueta comando;
    comando.sql = sql;
    for (const QString& nome : parametrosDeclarados(sql)) {
        const QString chave = nome.toUpper();
        // An invalid date is passed as a null that still has the date-time type, and a valid one
        // as the start of its day. A name outside these four gets an entry without value or type
        // instead of an error here.
        if (chave == u"ID_REGISTRO_ABATE")
            comando.parametros.push_back({nome, idRegistroAbate, QMetaType::fromType<double>()});
        else if (chave == u"CRACHA")
            comando.parametros.push_back({nome, cracha, QMetaType::fromType<QString>()});
        else if (chave == u"DATA_ABATE")
            comando.parametros.push_back({nome,
                                          dataAbate.isValid() ? QVariant(dataAbate.startOfDay()) : QVariant(),
                                          QMetaType::fromType<QDateTime>()});
        else if (chave == u"EMPRESA")
            comando.parametros.push_back({nome, empresa, QMetaType::fromType<double>()});
        else
            comando.parametros.push_back({nome, QVariant(), QMetaType()});
    }
    return comando;
}

EtiquetasAnimal::EtiquetasAnimal(TGlobal_Library& db, Dialogos& dialogos, TelaEtiquetas& tela)
    : db_(db), dialogos_(dialogos), tela_(tela), Q_UltimaEtiqueta(db.DBXConnection()),
      Q_SegundaVia(db.DBXConnection()), Q_Campos(db.DBXConnection()), Q_ComandoLayout(db.DBXConnection()),
      Q_Zpl(db.DBXConnection()) {}

QString EtiquetasAnimal::textoOperacaoAbortada() {
    return QStringLiteral("Operação abortada");
}

// Looks for the day's last registration of the default company, or of company 0 when there is
// none. The query stays open on the row found, because the caller reads the key and badge from it
// next.
bool EtiquetasAnimal::abrirUltimaEtiqueta(const ParametrosEtiquetas& parametros) {
    if (Q_UltimaEtiqueta.sql().isEmpty())
        Q_UltimaEtiqueta.preparar(sql::ultimaEtiqueta());
    Q_UltimaEtiqueta.vincular(QStringLiteral("data_abate"), tela_.dataAbate());
    Q_UltimaEtiqueta.vincular(QStringLiteral("codigo_empresa"),
                              double(parametros.defaultCompany.value_or(0)));
    Q_UltimaEtiqueta.executar();
    return Q_UltimaEtiqueta.primeiro();
}

bool EtiquetasAnimal::abrirSegundaVia(const ParametrosEtiquetas& parametros) {
    if (Q_SegundaVia.sql().isEmpty())
        Q_SegundaVia.preparar(sql::segundaVia());
    Q_SegundaVia.vincular(QStringLiteral("data_abate"), tela_.dataAbate());
    Q_SegundaVia.vincular(QStringLiteral("sequencia_abate"), comoDouble(tela_.sequenciaSegundaVia()));
    Q_SegundaVia.vincular(QStringLiteral("codigo_empresa"), double(parametros.defaultCompany.value_or(0)));
    Q_SegundaVia.executar();
    return Q_SegundaVia.primeiro();
}

void EtiquetasAnimal::etiquetaNaoEncontrada() {
    dialogos_.mensagem(tela_.janela(), TipoMensagem::informacao, QString(),
                       QStringLiteral("Etiqueta não encontrada"));
    tela_.encerrarSegundaVia();
}

// Common print step of both labels. It takes layout, state, kind and port from the settings of the
// chosen label and refuses with a warning and an AbortoSilencioso when the layout is missing,
// inactive or without a statement. The entry points handle that abort like a failed print.
void EtiquetasAnimal::imprimir(Etiqueta etiqueta, const ParametrosEtiquetas& parametros,
                               const QVariant& idRegistro, const QVariant& cracha) {
    const bool couro = etiqueta == Etiqueta::Couro;
    const std::optional<qint64>& layout =
        couro ? parametros.layout_etiqueta_couro : parametros.idLayoutEtqIdentificaAbate;
    const std::optional<qint64>& ativo =
        couro ? parametros.layout_etiqueta_couro_ativo : parametros.layout_etiqueta_ativo;
    const bool novoLayout = couro ? parametros.novo_layout_etiqueta_couro : parametros.novo_layout;
    const QString& porta = couro ? parametros.portaImpressoraCouro : parametros.portaImpressora;

    if (!layout) {
        dialogos_.aviso(tela_.janela(), avisoSemLayout(couro), 15, false);
        throw AbortoSilencioso();
    }
    const QString chave = QString::number(*layout);
    // Compares the optional itself: an empty one is not equal to 0, so only a state known to be
    // inactive stops here.
    if (ativo == 0) {
        dialogos_.aviso(tela_.janela(), avisoLayoutInativo(chave), 15, false);
        throw AbortoSilencioso();
    }
    if (Q_ComandoLayout.sql().isEmpty())
        Q_ComandoLayout.preparar(sql::buscaValor(QStringLiteral("KORIM_VEN.LAYOUT_EXP"),
                                                 QStringLiteral("SQL"), QStringLiteral("ID_LAYOUT_EXP"),
                                                 QStringLiteral("ATIVO = 1")));
    Q_ComandoLayout.vincular(QStringLiteral("1"), chave);
    Q_ComandoLayout.executar();
    // No matching row gives an empty text, which ends in the same warning as a layout with a blank
    // statement.
    const QString comando = Q_ComandoLayout.proximo() ? comoTexto(Q_ComandoLayout.valor(0)) : QString();
    Q_ComandoLayout.fechar();
    if (comando.trimmed().isEmpty()) {
        dialogos_.aviso(tela_.janela(), avisoSemSql(couro, chave), 15, false);
        throw AbortoSilencioso();
    }

    // The label's company parameter is null without a default company, unlike the searches, which
    // use 0.
    Q_SQL =
        comandoEtiquetaAnimal(comando, idRegistro, cracha, tela_.dataAbate(),
                              parametros.defaultCompany ? QVariant(*parametros.defaultCompany) : QVariant());
    if (novoLayout)
        ImprimirEtiquetaZPL(db_, Q_SQL, porta, double(*layout), Q_Zpl);
    else
        ImprimirLayoutCampos(db_, Q_Campos, Q_SQL, porta, double(*layout));
}

void EtiquetasAnimal::mostrarFalha(const RegistroEtiqueta& registro, const QString& tecnica) {
    qWarning("Falha na impressão da etiqueta da sequência %s: %s",
             qUtf8Printable(comoTexto(registro.sequenciaAbate)), qUtf8Printable(tecnica));
    tela_.mostrarFalhaImpressao(QStringLiteral("Atenção! Falha na Impressão da Etiqueta! Sequência: ") +
                                    comoTexto(registro.sequenciaAbate),
                                QStringLiteral("Mensagem Técnica: ") + tecnica);
}

// Prints the identification label and ties the registration to it: a first print that fails
// deletes the animal's record, a failed reprint leaves it alone. In both cases the failure is
// shown and thrown on to the caller. When both reprint flags are set, the last animal takes
// precedence over the second copy.
void EtiquetasAnimal::EmitirEtiquetaIdentificacao(const ParametrosEtiquetas& parametros,
                                                  const RegistroEtiqueta& registro,
                                                  ReimpressaoEtiquetas& flags) {
    // Decided before anything runs: only a first print may undo its registration.
    const bool primeiraImpressao = !flags.ultimaEtiqueta && !flags.segundaVia;
    const auto encerrar = [&flags] {
        flags.segundaVia = false;
        flags.ultimaEtiqueta = false;
        flags.vReimprimirEtiquetaIdentificacao = false;
    };
    // When the hide label is reprinted too, the sequence stays on screen for it.
    const auto depoisDeImprimir = [&] {
        if (flags.segundaVia && !flags.vReimprimirEtiquetaCouro)
            tela_.encerrarSegundaVia();
    };

    try {
        QVariant idRegistro = registro.idRegistroAbate;
        QVariant cracha = registro.numeroCracha;
        if (flags.ultimaEtiqueta) {
            // No registration for the date composes the label with key 0 and an empty badge.
            const bool achou = abrirUltimaEtiqueta(parametros);
            idRegistro = achou ? Q_UltimaEtiqueta.valor(QStringLiteral("id_registro_abate")) : QVariant(0.0);
            cracha = achou ? QVariant(comoTexto(Q_UltimaEtiqueta.valor(QStringLiteral("CRACHA"))))
                           : QVariant(QString());
        } else if (flags.segundaVia) {
            // Nothing found is not an error: the operator is told, the flags are cleared and the
            // caller gets a normal return.
            if (!abrirSegundaVia(parametros)) {
                etiquetaNaoEncontrada();
                encerrar();
                return;
            }
            idRegistro = Q_SegundaVia.valor(QStringLiteral("id_registro_abate"));
            cracha = QVariant(comoTexto(Q_SegundaVia.valor(QStringLiteral("CRACHA"))));
        }
        try {
            imprimir(Etiqueta::Identificacao, parametros, idRegistro, cracha);
        } catch (...) {
            // Has to run before the outer handler, since encerrar there clears segundaVia, which
            // this step tests.
            depoisDeImprimir();
            throw;
        }
        depoisDeImprimir();
    } catch (const std::exception& e) {
        mostrarFalha(registro, tecnicaDe(e));
        encerrar();
        // The early copy is needed here: encerrar has just cleared both flags, so testing them now
        // would make a failed reprint look like a first print and lead to the deletion.
        if (primeiraImpressao) {
            // The animal is not registered unless its label printed: the operator repeats it.
            Consulta excluir(db_.DBXConnection());
            excluir.preparar(sql::excluirRegistroAbate());
            excluir.vincular(QStringLiteral("id_registro_abate"), comoDouble(registro.idRegistroAbate));
            excluir.executar();
        }
        throw;
    }
    encerrar();
}

// Prints the hide label, or does nothing when it does not apply. Unlike the identification label
// it never deletes the registration: a failure is shown, the flags are cleared and the exception
// goes on.
void EtiquetasAnimal::EmitirEtiquetaCouro(const ParametrosEtiquetas& parametros,
                                          const RegistroEtiqueta& registro, ReimpressaoEtiquetas& flags) {
    const auto encerrar = [&] {
        // The screen step depends on segundaVia, so it comes before the flags are cleared.
        if (flags.segundaVia)
            tela_.encerrarSegundaVia();
        flags.segundaVia = false;
        flags.ultimaEtiqueta = false;
        flags.vReimprimirEtiquetaCouro = false;
    };

    const bool reimpressao = flags.ultimaEtiqueta || flags.segundaVia;
    // Three cases end quietly: the setting is 0, a reprint did not ask for the hide label, or the
    // caller's record is marked 0 for it. With segundaVia set and vReimprimirEtiquetaCouro not,
    // for instance, nothing prints, but encerrar still ends the second copy on screen.
    if (parametros.imprimir_etiqueta_couro_p1 == 0 || (reimpressao && !flags.vReimprimirEtiquetaCouro) ||
        registro.ImprimirEtiquetaCouro == 0) {
        encerrar();
        return;
    }

    try {
        QVariant idRegistro = registro.idRegistroAbate;
        QVariant cracha = registro.numeroCracha;
        if (flags.ultimaEtiqueta) {
            // Here a day without registrations stops with a warning, where the identification
            // label would go on with key 0.
            if (!abrirUltimaEtiqueta(parametros)) {
                dialogos_.aviso(tela_.janela(),
                                QStringLiteral("Atenção! Nenhum Animal localizado para esta Data de Abate ") +
                                    tela_.dataAbateTexto() + u'!',
                                15, false);
                encerrar();
                return;
            }
            // The test above looked at the caller's record; the animal found may belong to another
            // lot, so its own setting is checked too.
            if (igual(Q_UltimaEtiqueta.valor(QStringLiteral("imprimir_etiqueta_couro")), 0)) {
                dialogos_.aviso(
                    tela_.janela(),
                    avisoLoteSemCouro(comoTexto(Q_UltimaEtiqueta.valor(QStringLiteral("sequencia_abate")))),
                    15, false);
                encerrar();
                return;
            }
            idRegistro = Q_UltimaEtiqueta.valor(QStringLiteral("id_registro_abate"));
            cracha = QVariant(comoTexto(Q_UltimaEtiqueta.valor(QStringLiteral("CRACHA"))));
        } else if (flags.segundaVia) {
            if (!abrirSegundaVia(parametros)) {
                etiquetaNaoEncontrada();
                encerrar();
                return;
            }
            // Same check for the second copy; the message takes the number from the screen, not
            // from the row.
            if (igual(Q_SegundaVia.valor(QStringLiteral("imprimir_etiqueta_couro")), 0)) {
                dialogos_.aviso(tela_.janela(), avisoLoteSemCouro(tela_.sequenciaSegundaVia()), 15, false);
                encerrar();
                return;
            }
            idRegistro = Q_SegundaVia.valor(QStringLiteral("id_registro_abate"));
            cracha = QVariant(comoTexto(Q_SegundaVia.valor(QStringLiteral("CRACHA"))));
        }
        imprimir(Etiqueta::Couro, parametros, idRegistro, cracha);
    } catch (const std::exception& e) {
        mostrarFalha(registro, tecnicaDe(e));
        encerrar();
        throw;
    }
    encerrar();
}

} // namespace korim

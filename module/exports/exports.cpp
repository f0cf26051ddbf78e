// The library's four entry points and the workstation check (and the failure text the host asks after
// each call). No exception crosses the C boundary: a failure is kept for UltimoErro.
#include "diagnostico/verificacao_estacao.h"
#include "module/configuracao_conexao.h"
#include "module/erro.h"
#include "module/exports/modulo_biblioteca.h"
#include "module/exports/pontocontrole1.h"
#include "module/global_library.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <string>

#if defined(_WIN32)
#define KORIM_EXPORT extern "C" __declspec(dllexport)
#else
#define KORIM_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {
// Kept per thread: the host must call UltimoErro on the thread whose call failed.
thread_local std::string ultimoErro;
thread_local std::string relatorioVerificacao;

// Clears the previous failure, runs f and turns whatever it throws into text, so an empty
// ultimoErro means the call succeeded. AbortoSilencioso derives from std::exception, so its
// handler has to stay first; it leaves the text empty, and the host sees no failure.
template <typename F> void protegido(F&& f) noexcept {
    ultimoErro.clear();
    try {
        f();
    } catch (const korim::AbortoSilencioso&) {
    } catch (const std::exception& e) {
        ultimoErro = e.what();
        // An exception with an empty message would otherwise look like success to the host.
        if (ultimoErro.empty())
            ultimoErro = "falha sem mensagem";
    } catch (...) {
        ultimoErro = "falha desconhecida";
    }
}
} // namespace

// Connects at once rather than at the first statement, so wrong settings are reported by this very
// call. A null text is read as an empty one.
KORIM_EXPORT void KORIM_CALL DBSyncXE(int32_t, int32_t, const char* configuracao) {
    protegido([&] {
        auto& modulo = korim::ModuloBiblioteca::instancia();
        const QString texto = QString::fromLocal8Bit(configuracao ? configuracao : "");
        modulo.dados().configurar(korim::ConfiguracaoConexao::interpretar(texto));
        modulo.dados().abrir();
    });
}

KORIM_EXPORT void KORIM_CALL SetEmpresa(double empresa) {
    protegido([&] { korim::ModuloBiblioteca::instancia().dados().SetEmpresa(empresa); });
}

KORIM_EXPORT void KORIM_CALL Ex_F_PontoControleRastreabilidade1(int32_t, uint8_t modal) {
    protegido([&] { korim::ModuloBiblioteca::instancia().abrirJanelaEstacao(modal != 0); });
}

// Without a live module this does nothing; a later call into the library creates a new one.
KORIM_EXPORT void KORIM_CALL LibExit() {
    protegido([] { korim::ModuloBiblioteca::liberar(); });
}

// The report and the count are set only after all items have run: when the check throws, the
// returned text is empty and *falhas keeps the host's value. A null falhas is accepted.
KORIM_EXPORT const char* KORIM_CALL VerificaEstacao(const char* configuracao, int32_t* falhas) {
    relatorioVerificacao.clear();
    protegido([&] {
        // A host without an application object gets the library's own, as for the window.
        if (!QCoreApplication::instance())
            korim::ModuloBiblioteca::instancia();
        int32_t naoPassaram = 0;
        QStringList linhas;
        for (const auto& item :
             korim::diagnostico::verificarEstacao(QString::fromLocal8Bit(configuracao ? configuracao : ""))) {
            linhas << item.linha();
            if (!item.passou())
                ++naoPassaram;
        }
        relatorioVerificacao = (linhas.join(u'\n') + u'\n').toStdString();
        if (falhas)
            *falhas = naoPassaram;
    });
    return relatorioVerificacao.c_str();
}

// Does not go through protegido, which would clear the very text to be returned.
KORIM_EXPORT const char* KORIM_CALL UltimoErro() {
    return ultimoErro.c_str();
}

/*
 * Loads the station's shared library and wraps its C functions in methods that report failures as
 * exceptions. The constructor resolves the functions the station window needs, so a library
 * lacking one of them is refused before any call is made. After each call verificar() asks the
 * library for its last error and throws if there is one.
 */
#include "host/biblioteca_estacao.h"

#include "module/erro.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace korim::host {

namespace {
// The symbol comes back without a type, so F must match the exported function's real signature;
// the compiler cannot check it.
template <typename F> F resolver(QLibrary& lib, const char* nome) {
    auto f = reinterpret_cast<F>(lib.resolve(nome));
    if (!f)
        throw Erro(QStringLiteral("biblioteca inválida: %1 não exporta %2")
                       .arg(lib.fileName(), QString::fromLatin1(nome)));
    return f;
}
} // namespace

QString BibliotecaEstacao::caminhoPadrao() {
    // Next to the host in a build folder; in ../lib/korim/ as the package installs it.
    const QString pasta = QCoreApplication::applicationDirPath();
    for (const QString& caminho : {pasta + QStringLiteral("/libpontocontrole1.so"),
                                   pasta + QStringLiteral("/../lib/korim/libpontocontrole1.so")})
        if (QFileInfo::exists(caminho))
            return QDir::cleanPath(caminho);
    // With no file found, the bare name leaves the search to the system's loader, and QLibrary
    // tries the platform's prefix and suffix.
    return QStringLiteral("pontocontrole1");
}

BibliotecaEstacao::BibliotecaEstacao(const QString& caminho)
    : biblioteca_(caminho.isEmpty() ? caminhoPadrao() : caminho) {
    if (!biblioteca_.load())
        throw Erro(
            QStringLiteral("não foi possível carregar a biblioteca: %1").arg(biblioteca_.errorString()));
    dbSync_ = resolver<DBSyncXE_t>(biblioteca_, "DBSyncXE");
    setEmpresa_ = resolver<SetEmpresa_t>(biblioteca_, "SetEmpresa");
    abrir_ =
        resolver<Ex_F_PontoControleRastreabilidade1_t>(biblioteca_, "Ex_F_PontoControleRastreabilidade1");
    libExit_ = resolver<LibExit_t>(biblioteca_, "LibExit");
    ultimoErro_ = resolver<UltimoErro_t>(biblioteca_, "UltimoErro");
}

void BibliotecaEstacao::verificar() {
    // Null and empty text both mean the call succeeded.
    const char* erro = ultimoErro_();
    if (erro && *erro)
        throw Erro(QString::fromUtf8(erro).simplified());
}

void BibliotecaEstacao::DBSyncXE(const QString& configuracao) {
    // The library takes the settings in the system's 8-bit code page.
    const QByteArray texto = configuracao.toLocal8Bit();
    dbSync_(0, 0, texto.constData());
    verificar();
}

void BibliotecaEstacao::SetEmpresa(double empresa) {
    setEmpresa_(empresa);
    verificar();
}

void BibliotecaEstacao::Ex_F_PontoControleRastreabilidade1(bool modal) {
    abrir_(0, modal ? 1 : 0);
    verificar();
}

QString BibliotecaEstacao::VerificaEstacao(const QString& configuracao, int& falhas) {
    if (!verificaEstacao_)
        verificaEstacao_ = resolver<VerificaEstacao_t>(biblioteca_, "VerificaEstacao");
    // A named variable keeps the bytes alive while the library reads them through constData().
    const QByteArray texto = configuracao.toLocal8Bit();
    int32_t naoPassaram = 0;
    const char* relatorio = verificaEstacao_(texto.constData(), &naoPassaram);
    // Checked before falhas is written: if the check could not run, the exception leaves the
    // caller's count as it was.
    verificar();
    falhas = naoPassaram;
    return QString::fromUtf8(relatorio ? relatorio : "");
}

void BibliotecaEstacao::LibExit() {
    libExit_();
    verificar();
}

} // namespace korim::host

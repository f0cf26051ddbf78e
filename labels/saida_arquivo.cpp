#include "labels/saidas_canal.h"

#include <QFile>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

namespace korim {

namespace {

// A file or device opened for writing only: created, or emptied when it exists. Writes go straight
// to the device, so a refused write is reported by the write itself.
class SaidaArquivo final : public CanalImpressora::Saida {
public:
    explicit SaidaArquivo(const QString& nome) : nome_(nome) {}

    void abrir() override {
#ifdef Q_OS_WIN
        // Other programs may read the port meanwhile, not write it.
        const HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(nome_.utf16()), GENERIC_WRITE, FILE_SHARE_READ,
                                     nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            throw ErroCanal(ErroCanal::Etapa::Abrir, qt_error_string(int(GetLastError())));
        const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_WRONLY | _O_BINARY);
        if (fd < 0) {
            CloseHandle(h);
            throw ErroCanal(ErroCanal::Etapa::Abrir, qt_error_string());
        }
        if (!arquivo_.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
            _close(fd);
            throw ErroCanal(ErroCanal::Etapa::Abrir, arquivo_.errorString());
        }
#else
        // POSIX has no share modes; the port is opened the same way otherwise.
        arquivo_.setFileName(nome_);
        if (nome_.isEmpty() ||
            !arquivo_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
            throw ErroCanal(ErroCanal::Etapa::Abrir,
                            nome_.isEmpty() ? QStringLiteral("Nome de porta vazio") : arquivo_.errorString());
#endif
    }

    void escrever(const QString& texto, Codificacao codificacao) override {
        const QByteArray bytes = codificar(texto, codificacao);
        if (arquivo_.write(bytes) != bytes.size())
            throw ErroCanal(ErroCanal::Etapa::Escrever, arquivo_.errorString());
    }

    void fechar() override {
        arquivo_.close();
        if (arquivo_.error() != QFileDevice::NoError)
            throw ErroCanal(ErroCanal::Etapa::Fechar, arquivo_.errorString());
    }

    void fecharEmSilencio() noexcept override {
        arquivo_.close();
    }

private:
    QString nome_;
    QFile arquivo_;
};

} // namespace

std::unique_ptr<CanalImpressora::Saida> criarSaidaArquivo(const QString& nome) {
    return std::make_unique<SaidaArquivo>(nome);
}

} // namespace korim

#include "labels/saidas_canal.h"

#include <QFile>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace korim {

namespace {

// Writes straight to the file or device, so a refused write is reported by the write itself.
class SaidaDescritor : public CanalImpressora::Saida {
public:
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

    void fecharEmSilencio() noexcept override { arquivo_.close(); }

protected:
    QFile arquivo_;
};

// A plain file opened for writing only: created, emptied, or written after what it holds.
class SaidaArquivo final : public SaidaDescritor {
public:
    explicit SaidaArquivo(const QString& caminho) : caminho_(caminho) {}

    void abrir(CanalImpressora::Abertura abertura) override {
        const bool substituir = abertura == CanalImpressora::Abertura::Substituir;
#ifdef Q_OS_WIN
        // Other programs may read the port meanwhile, not write it.
        const HANDLE h =
            CreateFileW(reinterpret_cast<LPCWSTR>(caminho_.utf16()), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                        substituir ? CREATE_ALWAYS : OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            throw ErroCanal(ErroCanal::Etapa::Abrir, qt_error_string(int(GetLastError())));
        const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_WRONLY | _O_BINARY);
        if (fd < 0) {
            CloseHandle(h);
            throw ErroCanal(ErroCanal::Etapa::Abrir, qt_error_string());
        }
        if (!substituir)
            _lseeki64(fd, 0, SEEK_END);
        if (!arquivo_.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
            _close(fd);
            throw ErroCanal(ErroCanal::Etapa::Abrir, arquivo_.errorString());
        }
#else
        // POSIX has no share modes; the port is opened the same way otherwise.
        arquivo_.setFileName(caminho_);
        if (!arquivo_.open(QIODevice::WriteOnly | QIODevice::Unbuffered |
                           (substituir ? QIODevice::Truncate : QIODevice::Append)))
            throw ErroCanal(ErroCanal::Etapa::Abrir,
                            caminho_ + QStringLiteral(": ") + arquivo_.errorString());
#endif
    }

private:
    QString caminho_;
};

#ifndef Q_OS_WIN
// A device node that must exist: never created, never emptied. The open does not wait for a
// terminal's carrier; a terminal line is put in raw output so that line ends go as they are.
class SaidaDispositivo final : public SaidaDescritor {
public:
    explicit SaidaDispositivo(const QString& caminho) : caminho_(caminho) {}

    void abrir(CanalImpressora::Abertura) override {
        const QByteArray nome = QFile::encodeName(caminho_);
        const int fd = ::open(nome.constData(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            throw ErroCanal(ErroCanal::Etapa::Abrir,
                            caminho_ + QStringLiteral(": ") + qt_error_string(errno));
        const int sinais = ::fcntl(fd, F_GETFL);
        if (sinais >= 0)
            ::fcntl(fd, F_SETFL, sinais & ~O_NONBLOCK);
        if (::isatty(fd)) {
            termios t{};
            if (::tcgetattr(fd, &t) == 0) {
                t.c_oflag &= ~tcflag_t(OPOST);
                ::tcsetattr(fd, TCSANOW, &t);
            }
        }
        if (!arquivo_.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            throw ErroCanal(ErroCanal::Etapa::Abrir,
                            caminho_ + QStringLiteral(": ") + arquivo_.errorString());
        }
    }

private:
    QString caminho_;
};
#endif

} // namespace

std::unique_ptr<CanalImpressora::Saida> criarSaidaArquivo(const QString& caminho) {
    return std::make_unique<SaidaArquivo>(caminho);
}

std::unique_ptr<CanalImpressora::Saida> criarSaidaDispositivo(const QString& caminho) {
#ifdef Q_OS_WIN
    // Windows opens its device names like files.
    return std::make_unique<SaidaArquivo>(caminho);
#else
    return std::make_unique<SaidaDispositivo>(caminho);
#endif
}

} // namespace korim

#include "module/exports/modulo_biblioteca.h"

#include "framework/dialogos.h"
#include "framework/dialogos_pesquisa.h"
#include "module/exports/fabrica_janela.h"
#include "module/exports/relogio.h"
#include "module/global_library.h"
#include "module/utilitarios_banco.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <utility>

namespace korim {

namespace {
// Freed by LibExit, or by the host's application object when it goes first. A host that ends the
// process without either leaves it to the system: at static destruction Qt's own globals are gone.
ModuloBiblioteca*& unico() {
    static ModuloBiblioteca* modulo = nullptr;
    return modulo;
}

// A library's own application object needs an argument vector that outlives it.
int argcProprio = 1;
char nomeProprio[] = "pontocontrole1";
char* argvProprio[] = {nomeProprio, nullptr};

void escolherPlataformaSemDisplay() {
#ifndef Q_OS_WIN
    // The xcb platform aborts the process without a display: decide before the object exists.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
}

// Runs a modal loop until the window is hidden or destroyed.
void mostrarModal(QWidget& janela) {
    QEventLoop laco;
    class Observador : public QObject {
    public:
        explicit Observador(QEventLoop& l) : laco_(l) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Hide || e->type() == QEvent::Close)
                QMetaObject::invokeMethod(&laco_, &QEventLoop::quit, Qt::QueuedConnection);
            return false;
        }

    private:
        QEventLoop& laco_;
    } observador(laco);
    janela.installEventFilter(&observador);
    janela.setWindowModality(Qt::ApplicationModal);
    janela.show();
    if (janela.isVisible())
        laco.exec();
    janela.removeEventFilter(&observador);
}
} // namespace

bool ModuloBiblioteca::existe() {
    return unico() != nullptr;
}

ModuloBiblioteca& ModuloBiblioteca::instancia() {
    if (!unico())
        unico() = new ModuloBiblioteca();
    return *unico();
}

ModuloBiblioteca::ModuloBiblioteca() {
    if (!QCoreApplication::instance()) {
        escolherPlataformaSemDisplay();
        aplicacaoPropria_ = std::make_unique<QApplication>(argcProprio, argvProprio);
    }
    dialogos_ = std::make_unique<DialogosReais>();
    dados_ = std::make_unique<TGlobal_Library>();
    pesquisa_ = std::make_unique<DialogosPesquisa>(*dados_, *dialogos_);
    // Modeless windows go with the application's event loop.
    contexto_ = std::make_unique<QObject>();
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, contexto_.get(), [this] { liberarJanelas(); });
    // A host that never calls LibExit: the windows and dialogs must go while the application object
    // still exists, not at static destruction after it.
    qAddPostRoutine(&ModuloBiblioteca::liberar);
}

ModuloBiblioteca::~ModuloBiblioteca() {
    if (unico() == this)
        unico() = nullptr;
    contexto_.reset();
    liberarJanelas();
    pesquisa_.reset();
    dados_.reset();
    dialogos_.reset();
    aplicacaoPropria_.reset();
}

void ModuloBiblioteca::liberarJanelas() {
    janelasNaoModais_.clear();
}

TGlobal_Library& ModuloBiblioteca::dados() {
    return *dados_;
}

void ModuloBiblioteca::liberar() {
    // Taken out first: freeing the library's own application object runs this again.
    std::unique_ptr<ModuloBiblioteca> modulo(std::exchange(unico(), nullptr));
    if (!modulo)
        return;
    // The windows use the data module: they cannot outlive it.
    modulo->liberarJanelas();
    modulo->pesquisa_.reset();
    modulo->dados_.reset();
    modulo.reset();
}

void ModuloBiblioteca::abrirJanelaEstacao(bool modal) {
    std::unique_ptr<QWidget> janela = criarJanelaEstacao(*dados_, *dialogos_);
    janelaAtual_ = janela.get();
    if (!modal) {
        janela->show();
        janelasNaoModais_.push_back(std::move(janela));
        return;
    }
    const QDateTime servidor = DataServidor(*dados_);
    if (!relogiosCompativeis(servidor, QDateTime::currentDateTime())) {
        dialogos_->mensagem(janela.get(), TipoMensagem::aviso, QStringLiteral("Aviso"),
                            QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
        return;
    }
    mostrarModal(*janela);
}

} // namespace korim

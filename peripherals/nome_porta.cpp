/*
 * Lists the station's serial devices and finds the existing device behind a configured name. Both
 * work on file system paths, except on Windows, where plain port names are used unchanged.
 */
#include "peripherals/nome_porta.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPortInfo>

namespace korim {

QStringList portasSeriaisDaEstacao(const QString& pastaPorId) {
    QStringList portas;
    QStringList alcancados;
    const QDir porId(pastaPorId);
    for (const QFileInfo& link :
         porId.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        portas << link.absoluteFilePath();
        // The link's target is kept so the loop below can skip the same device: a link to
        // /dev/ttyUSB0 keeps ttyUSB0 from being listed twice.
        alcancados << link.canonicalFilePath();
    }
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
#ifdef Q_OS_WIN
        const QString local = info.portName();
#else
        const QString local = info.systemLocation();
#endif
        if (!alcancados.contains(QFileInfo(local).canonicalFilePath()) && !portas.contains(local))
            portas << local;
    }
    return portas;
}

#ifdef Q_OS_WIN

QString localizarPorta(const QString& nome) {
    return nome;
}

#else

namespace {
bool existe(const QString& caminho) {
    const QFileInfo f(caminho);
    // exists() follows links, so a link whose target is gone needs the second test to count as
    // present.
    return f.exists() || f.isSymLink();
}

// The entry of the folder named like `parte` without regard to case; empty when none is.
QString entradaSemCaixa(const QString& pasta, const QString& parte) {
    // QDir::System is needed for device nodes and broken links to be listed.
    const QStringList entradas = QDir(pasta).entryList(
        QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& e : entradas) {
        if (e.compare(parte, Qt::CaseInsensitive) == 0)
            return e;
    }
    return QString();
}
} // namespace

QString localizarPorta(const QString& nome) {
    // An empty name would otherwise become "/dev/", which exists, and the folder would be returned
    // as the port.
    if (nome.trimmed().isEmpty())
        return nome;
    static const QRegularExpression nomeWindows(QStringLiteral("^COM([1-4])$"),
                                                QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch m = nomeWindows.match(nome); m.hasMatch())
        return QStringLiteral("/dev/ttyS%1").arg(m.captured(1).toInt() - 1);
    const QString caminho = nome.startsWith(u'/') ? nome : QStringLiteral("/dev/") + nome;
    // An exact match wins over entries differing only in case.
    if (existe(caminho))
        return caminho;

    // Corrects the path one part at a time: "/DEV/TTYUSB0" becomes "/dev/", then "/dev/ttyUSB0/",
    // and the last slash is cut off below.
    QString atual = QStringLiteral("/");
    for (const QString& parte : caminho.split(u'/', Qt::SkipEmptyParts)) {
        QString proximo = atual + parte;
        if (!existe(proximo)) {
            const QString achada = entradaSemCaixa(atual, parte);
            if (achada.isEmpty())
                return nome;
            proximo = atual + achada;
        }
        atual = proximo + u'/';
    }
    atual.chop(1);
    return atual;
}

#endif

} // namespace korim

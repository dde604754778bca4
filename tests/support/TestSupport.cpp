#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>

IsolatedEnvironment::IsolatedEnvironment()
    : oldConfigHome_(qgetenv("XDG_CONFIG_HOME")), oldCurrentDir_(QDir::currentPath())
{
    qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
    QDir::setCurrent(work_.path());
}

IsolatedEnvironment::~IsolatedEnvironment()
{
    QDir::setCurrent(oldCurrentDir_);
    if (oldConfigHome_.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldConfigHome_);
}

QString IsolatedEnvironment::SettingsFile() const
{
    return config_.filePath(QStringLiteral("Norvel.ini"));
}

QString IsolatedEnvironment::Work(const QString& name) const
{
    return work_.filePath(name);
}

void CatchErrorBox(QString* message)
{
    WhenModal<QMessageBox>([message](QMessageBox* box) {
        *message = box->text();
        box->accept();
    });
}

bool WriteFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

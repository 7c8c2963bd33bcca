#pragma once
// The client's application object. Its notify() is the last net for failures: an exception that
// escapes an event handler or slot is shown as an error dialog ("Atenção", the exception's Portuguese
// text) and the program goes on, as no exception may cross Qt's event loop.
#include <QApplication>

class AplicacaoVorrelo : public QApplication {
    Q_OBJECT
public:
    AplicacaoVorrelo(int& argc, char** argv);
    bool notify(QObject* destino, QEvent* evento) override;
};

#pragma once

#include "interfaces/instancechannel.h"

#include <QList>

namespace kiro::test {

// Records what is handed over and answers as `running` says; deliver() plays another
// start handing files to this player.
class FakeInstanceChannel final : public InstanceChannel {
public:
    bool handOver(const QStringList &files) override
    {
        handedOver.append(files);
        return running;
    }
    bool listen() override
    {
        ++listenCalls;
        return listening;
    }
    void deliver(const QStringList &files) { Q_EMIT filesReceived(files); }

    bool running = false;   // a player listens elsewhere
    bool listening = true;  // listen() succeeds
    int listenCalls = 0;
    QList<QStringList> handedOver;
};

} // namespace kiro::test

/*
 * Keeps the installed presenter in one atomic pointer, so installing, reading and asking it need
 * no lock; with none installed, presentMessage answers MesajSonucu::Yok.
 */
#include "platform/widgets/MessagePresenter.h"

#include <atomic>

namespace {

std::atomic<MessagePresenter *> installedPresenter{nullptr};

} // namespace

void setMessagePresenter(MessagePresenter *presenter)
{
    installedPresenter.store(presenter);
}

MessagePresenter *messagePresenter()
{
    return installedPresenter.load();
}

int presentMessage(const MessageRequest &request)
{
    MessagePresenter *presenter = installedPresenter.load();
    return presenter ? presenter->present(request) : MesajSonucu::Yok;
}

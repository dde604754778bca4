#pragma once

#include <QPointer>
#include <QScopeGuard>
#include <functional>

// A dialog made when it is first asked for and released after its use, so that a window holds
// none while it waits: a kept file dialog would keep a live model of its folder and a thread.
// It reads like the pointer it stands for. Keep, when given, takes what must outlast the dialog
// from it just before it goes.
template <typename Dialog>
class TOnDemand {
public:
    explicit TOnDemand(std::function<Dialog*()> make, std::function<void(const Dialog*)> keep = {})
        : make_(std::move(make)), keep_(std::move(keep))
    {
    }
    ~TOnDemand() { delete dialog_.data(); }
    TOnDemand(const TOnDemand&) = delete;
    TOnDemand& operator=(const TOnDemand&) = delete;

    Dialog* Get()
    {
        if (!dialog_)
            dialog_ = make_();
        return dialog_.data();
    }
    operator Dialog*() { return Get(); }
    Dialog* operator->() { return Get(); }
    bool IsMade() const { return !dialog_.isNull(); }

    void Release()
    {
        if (!dialog_)
            return;
        if (keep_)
            keep_(dialog_.data());
        delete dialog_.data();
    }
    // Releases the dialog when the returned guard goes, however the use ends.
    [[nodiscard]] auto ReleaseWhenDone()
    {
        return qScopeGuard([this]() { Release(); });
    }

private:
    std::function<Dialog*()> make_;
    std::function<void(const Dialog*)> keep_;
    QPointer<Dialog> dialog_;
};

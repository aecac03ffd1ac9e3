#include "listener/MethodRegistry.h"
#include "mail/MailDelivery.h"
#include "methods/AttemptLimiter.h"
#include "methods/Guarded.h"
#include "methods/StandinMethods.h"
#include "platform/table/CommaText.h"
#include "storage/Storage.h"

#include <QDebug>

using namespace Qt::StringLiterals;

namespace {

constexpr int maxFieldLength = 200;
constexpr int maxTextLength = 20000;
// Mails and requests one client address may send per window: a shop shares its address, a
// script that floods the distributor's mailbox is stopped.
constexpr int messagesAllowed = 30;
constexpr qint64 messageWindowMs = 10 * 60 * 1000;

// The form's fields in parameter order, with the label each has in the delivered text.
struct FormField
{
    QStringView name;
    QStringView label;
    // A request cannot go without it (the request window asks for the same).
    bool required;
};

const FormField formFields[] = {
    {u"firmaadi", u"Firma Adı", true},
    {u"adres1", u"Adres", true},
    {u"adres2", u"Adres2", false},
    {u"ilce", u"İlçe", true},
    {u"sehir", u"Şehir", true},
    {u"telefon", u"Telefon", true},
    {u"fax", u"Fax", false},
    {u"vd", u"Vergi Dairesi", false},
    {u"vn", u"Vergi No", false},
    {u"yetkili", u"Yetkili", true},
    {u"kullaniciadi", u"Kullanıcı Adı", true},
    {u"sifre", u"Şifre", true},
    {u"mail", u"Mail", true},
    {u"kargoambar", u"Kargo Ambar", false},
};

const QString passwordNotKept =
    u"istekte yazılan şifre güvenlik gereği saklanmadı; yeni şifreyi kullanıcıyla görüşerek belirleyiniz."_s;

struct Form
{
    QString machineId;
    QString subject;
    QHash<QString, QString> values;

    QString value(QStringView name) const { return values.value(name.toString()); }

    // One "label: value" line per field. A typed password is neither kept nor sent on: a request
    // says only that the administrator settles the new one with the user.
    QString lines(bool passwordNote) const
    {
        QStringList out;
        for (const FormField &f : formFields) {
            if (f.name == u"sifre") {
                if (passwordNote)
                    out.append(f.label.toString() + u": "_s + passwordNotKept);
                continue;
            }
            out.append(f.label.toString() + u": "_s + value(f.name));
        }
        out.append(u"Bilgisayar ID: "_s + machineId);
        return out.join(u'\n');
    }
};

Form readForm(const MethodArgs &args)
{
    Form form;
    form.machineId = args.text(u"idsi", maxFieldLength, u"Bilgisayar kimliği");
    form.subject = args.text(u"baslik", maxFieldLength, u"Başlık").trimmed();
    if (form.subject.isEmpty())
        throw MethodError(u"Başlık boş olamaz."_s);
    for (const FormField &f : formFields)
        form.values.insert(f.name.toString(), args.text(f.name, maxFieldLength, f.label));
    return form;
}

// Stores the message, then delivers it; a failed delivery is logged and kept for the
// administrator, the customer's message is not lost.
void storeAndDeliver(Storage &storage, const MailSettings &settings, StoredMessage message)
{
    const StoredMessage stored = storage.mails().store(std::move(message));
    const QString what = stored.kind == StoredMessage::Kind::Mail ? u"mail"_s : u"istek"_s;
    QString error;
    if (MailDelivery::deliver(storage, settings, stored, &error))
        qInfo().noquote() << what << stored.id << u"iletildi:"_s << stored.subject;
    else
        qWarning().noquote() << what << stored.id << u"saklandı, iletilemedi:"_s << error;
}

StoredMessage fromForm(const Form &form, StoredMessage::Kind kind, Storage &storage, const CallContext &context)
{
    StoredMessage m;
    m.kind = kind;
    m.machineId = form.machineId;
    m.subject = form.subject;
    m.company = form.value(u"firmaadi");
    m.person = form.value(u"yetkili");
    m.phone = form.value(u"telefon");
    m.mail = form.value(u"mail");
    QString peer = context.peer.toString();
    if (peer.startsWith(u"::ffff:"_s))
        peer = peer.mid(7);
    m.peer = peer;
    if (const std::optional<SessionUser> user = storage.users().byMachine(form.machineId)) {
        m.accountId = user->accountId;
        m.userId = user->id;
    }
    return m;
}

// A signed-in user's mail is signed with what the distributor keeps of his account, not with what
// the form says: nobody writes in another firm's name.
void signFromAccount(Storage &storage, const SessionUser &user, const QString &machineId, StoredMessage *m)
{
    const std::optional<CustomerAccount> account = storage.customers().account(user.accountId);
    if (!account)
        throw MethodError(u"Cari hesap bulunamadı: %1"_s.arg(user.accountId));
    m->machineId = machineId;
    m->accountId = account->id;
    m->userId = user.id;
    m->company = account->name;
    m->person = account->contact;
    m->phone = account->phone1;
    m->mail = user.mail.isEmpty() ? account->email : user.mail;
    const QStringList footer = {
        u"Firma Adı: "_s + account->name,
        u"Cari Kodu: "_s + account->code,
        u"Adres: "_s + account->address1,
        u"Adres2: "_s + account->address2,
        u"İlçe: "_s + account->district,
        u"Şehir: "_s + account->city,
        u"Telefon: "_s + account->phone1,
        u"Fax: "_s + account->fax1,
        u"Vergi Dairesi: "_s + account->taxOffice,
        u"Vergi No: "_s + account->taxNo,
        u"Yetkili: "_s + account->contact,
        u"Kullanıcı Adı: "_s + user.name,
        u"Mail: "_s + m->mail,
        u"Bilgisayar ID: "_s + machineId,
    };
    m->body += footer.join(u'\n');
}

} // namespace

void registerMailMethods(MethodRegistry &registry, Storage &storage, const MailSettings &settings)
{
    auto limiter = std::make_shared<AttemptLimiter>(messagesAllowed, messageWindowMs);
    auto admit = [limiter](const CallContext &context) {
        if (!limiter->allowed(context.peer))
            throw MethodError(u"Bu adresten kısa sürede çok sayıda ileti gönderildi; lütfen daha sonra tekrar "
                              "deneyiniz."_s);
        limiter->failed(context.peer);
    };

    // A request (a password change, a new user) from the request form; from a computer the server
    // does not know too, since a new user asks this way.
    registry.add(u"MailGonserCari",
                 guarded([&storage, settings, admit](const MethodArgs &args, const CallContext &context) {
                     const Form form = readForm(args);
                     for (const FormField &f : formFields) {
                         if (f.required && form.value(f.name).trimmed().isEmpty())
                             throw MethodError(u"%1 boş olamaz."_s.arg(f.label));
                     }
                     admit(context);
                     StoredMessage m = fromForm(form, StoredMessage::Kind::Request, storage, context);
                     m.body = form.lines(true);
                     storeAndDeliver(storage, settings, std::move(m));
                     return args.reply(RpcValue::int32(1));
                 }));

    // A mail from the mail window of a registered computer: the message's lines come in comma text
    // form, the sender's details from its account.
    registry.add(u"MailGonserCariNormal",
                 guarded([&storage, settings, admit](const MethodArgs &args, const CallContext &context) {
                     const Form form = readForm(args);
                     const QStringList lines = CommaText::split(args.text(u"konu", maxTextLength, u"Mail"));
                     if (lines.join(QString()).trimmed().isEmpty())
                         throw MethodError(u"Mail metni boş olamaz."_s);
                     if (!storage.users().byMachine(form.machineId))
                         throw MethodError(u"Bu bilgisayar sistemde kayıtlı değil."_s);
                     admit(context);
                     StoredMessage m = fromForm(form, StoredMessage::Kind::Mail, storage, context);
                     m.body = lines.join(u'\n') + u"\n\n-- \n"_s;
                     if (context.user)
                         signFromAccount(storage, *context.user, form.machineId, &m);
                     else
                         m.body += form.lines(false);
                     storeAndDeliver(storage, settings, std::move(m));
                     return args.reply(RpcValue::int32(1));
                 }));
}

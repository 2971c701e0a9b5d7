#pragma once
// Raw data that carries a secret (a Wi-Fi key) leaves nothing in the CUPS spool:
// it goes to the queue with lp, which names the job, and once CUPS has sent the
// job on, the program, as the job's owner, has CUPS purge it (IPP Cancel-Job with
// "purge-job"): its document file goes, and so does the job's entry in the list
// of completed jobs. CUPS's own `cancel -x` cannot do this for a completed job.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace ov {

// The argv of such a send: /usr/bin/lp -d queue -o raw (the bytes on standard
// input), the same raw job as "lpr -l".
QStringList secretSendArgv(const QString& queue);

// The job number of lp's "request id is QUEUE-NUMBER (N file(s))"; 0 when the
// text has none.
int jobIdFromLpOutput(const QString& out);

// Sends bytes unfiltered to queue like sendRawToQueue (the same answers; a sender
// put in place with setRawSender takes them instead), then watches the job in
// the background and purges it as soon as it has completed, been cancelled or
// aborted. The watch ends with the program: a job still waiting for its printer
// then is left to CUPS.
QString sendSecretToQueue(const QString& queue, const QByteArray& bytes);

// The watch sendSecretToQueue starts after its send: job is purged in the
// background once it has ended.
void watchAndPurgeJob(int job);
// Ends the background watches and waits for them (the program's end does so as
// well): each ends within about a second, also while CUPS does not answer.
void endWatches();

// Purges job now if it has ended: 1 purged, 0 not ended yet (or CUPS did not
// answer), -1 no such job (any more) or no libcups to ask with. Runs as the
// current user.
int purgeEndedJob(int job);

}  // namespace ov

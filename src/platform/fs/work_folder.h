#pragma once
// A long job's working folder in the temporary folder, removed with everything in it when the
// object goes. A job that a close stopped is never resumed, so its folder would outlive the
// process: every folder still there when the process ends is removed then.
//
//   WorkFolder work(QStringLiteral("tivro_document_import"));
//   if (!work.isValid()) ...; render into work.filePath("pages");
#include <QString>
#include <QTemporaryDir>

namespace tivro {

class WorkFolder {
 public:
  explicit WorkFolder(const QString& prefix);
  ~WorkFolder();
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;

  bool isValid() const { return folder_.isValid(); }
  QString errorString() const { return folder_.errorString(); }
  QString path() const { return folder_.path(); }
  QString filePath(const QString& name) const { return folder_.filePath(name); }
  // Removes it now, before the object goes.
  void remove();

 private:
  QTemporaryDir folder_;
};

}  // namespace tivro

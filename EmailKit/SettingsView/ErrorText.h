#pragma once
// The sentence to show for a failure the settings screens caught: the mail, network and model
// errors' own texts, else the exception's message.
#include <QString>
#include <exception>

namespace EmailKit {

QString errorText(const std::exception_ptr &error);

} // namespace EmailKit

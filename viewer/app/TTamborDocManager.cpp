/*
 * Chooses a document template for a path by handing tambor::templateFor the templates' filters and
 * three questions, answered by the document manager, the graphics library and the shell.
 */
#include "TTamborDocManager.h"

#include <shellapi.h>

#include <vector>

#include "DocTemplate.h"
#include "TemplateRules.h"
#include "mrd32.h"

mdi::DocTemplate* TTamborDocManager::matchTemplate(const std::string& path) {
    std::vector<std::string> filters;
    for (mdi::DocTemplate* t : templates())
        filters.push_back(t->filter());

    tambor::MatchQuestions ask;
    ask.isOpen = [&](const std::string& p) { return findDocument(p) != nullptr; };
    ask.isPicture = [](const std::string& name) {
        std::vector<char> copy(name.begin(), name.end()); // upper-cased in place by the library
        copy.push_back('\0');
        return ipTypFromName(copy.data(), 0) != 0;
    };
    ask.hasAssociation = [](const std::string& name) {
        char program[MAX_PATH] = {};
        // Results below 32 are the shell's error codes.
        return INT_PTR(FindExecutableA(name.c_str(), ".", program)) >= 32;
    };
    int number = tambor::templateFor(path, filters, ask);
    // templateFor's answer counts from 1; 0 or a number past the list gives no template.
    return number > 0 && size_t(number) <= templates().size() ? templates()[number - 1] : nullptr;
}

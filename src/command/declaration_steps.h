// declaration_steps.h - the steps that the object declarations of the command language share.
//
// A declaration line (KEYWORD [name][.proc args]) starts from the active
// workfile and the line taken apart, may find an object of its name and
// type already there, and ends by running its procedure word on the object
// it declared. Each step leaves its failure pending and answers a neutral
// value; the declaration returns as soon as one is pending.
#pragma once

class CommandInterpreter;
class nobject;
class vstring;
class workfile;

// The active workfile, with the line split into object name, procedure and
// arguments (CommandInterpreter::splitObjectProc) and the object name in
// `name`, trimmed and, when `upper` is set, in upper case. Null when no
// workfile is active (error 20) or the line does not split.
workfile* beginDeclaration(CommandInterpreter& ci, vstring& name, bool upper);

// The object the workfile holds under `name` when it is of `typeCode`; null
// when there is none, and null with error 83 pending when the name holds
// an object of another type.
nobject* declaredObject(const workfile& wf, const vstring& name, int typeCode);

// The procedure word of a declaration (KEYWORD name.proc args) run on the
// declared object with the declaration's options and arguments; nothing
// without a word.
void runDeclaredProcedure(CommandInterpreter& ci, nobject& made);

// The end of a declaration: the object becomes the current object and its
// procedure word runs on it; an untitled object just made then goes into
// its own window, or is deleted when the procedure failed. The workfile
// window is redrawn unless the untitled object was deleted.
void finishDeclaration(CommandInterpreter& ci, nobject* object, bool untitledMade);
